#pragma once
// The enabled canvases and graphics of one engine, and the layout pass that keeps their
// Transforms in line (before pointer events and again at the end of every frame, so the front
// end always reads settled positions).
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class Canvas;
class Graphic;
class GridLayoutGroup;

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

private:
    std::vector<Canvas*> mCanvases;
    std::vector<Graphic*> mGraphics;
    std::vector<GridLayoutGroup*> mGrids;
};

}  // namespace engine
