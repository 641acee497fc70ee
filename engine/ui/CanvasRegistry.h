#pragma once
// The enabled canvases and graphics of one engine, and the layout pass that keeps their
// Transforms in line (before pointer events and again at the end of every frame, so the front
// end always reads settled positions).
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class Canvas;
class Graphic;
class GridLayoutGroup;

// What the layout passes have cost so far: benchmarks weigh it against the whole frame.
struct LayoutStats {
    uint64_t passes = 0;      // UpdateLayout calls
    int64_t nanoseconds = 0;  // wall time spent inside them
};

class CanvasRegistry : public EngineService {
public:
    explicit CanvasRegistry(Engine& engine);
    static CanvasRegistry& Get();

    void Add(Canvas* c);
    void Remove(Canvas* c);
    void Add(Graphic* g);
    void Remove(Graphic* g);
    void Add(GridLayoutGroup* g);
    void Remove(GridLayoutGroup* g);
    const std::vector<Canvas*>& canvases() const { return mCanvases; }
    const std::vector<Graphic*>& graphics() const { return mGraphics; }
    // The enabled graphics under a canvas, the bottom one first: what the front end draws.
    std::vector<Graphic*> GraphicsInDrawOrder() const;

    // Runs the layout groups (outer ones first), then lays out every root canvas and
    // everything under it.
    void UpdateLayout();
    void OnPhase(FramePhase phase) override;
    const LayoutStats& layoutStats() const { return mStats; }

private:
    void RunLayout();
    std::vector<Canvas*> mCanvases;
    std::vector<Graphic*> mGraphics;
    std::vector<GridLayoutGroup*> mGrids;
    LayoutStats mStats;
};

}  // namespace engine
