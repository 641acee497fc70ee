#pragma once
// The enabled canvases and graphics of one engine, and the layout pass that keeps their
// Transforms in line (before pointer events and again at the end of every frame, so the front
// end always reads settled positions).
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace engine {

class Canvas;
class Graphic;
class GridLayoutGroup;
class RectTransform;

// What the layout passes have done so far; benchmarks weigh their time against the frame.
struct LayoutStats {
    uint64_t passes = 0;      // UpdateLayout calls
    uint64_t laidOut = 0;     // objects the passes laid out
    int64_t nanoseconds = 0;  // wall time spent inside them while timing is on, less the clock's
};

class CanvasRegistry : public EngineService {
public:
    explicit CanvasRegistry(Engine& engine);
    static CanvasRegistry& Get();

    // A canvas switched on queues everything it holds: it may have been laid out under another
    // canvas, or under none, while it was off.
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

    // Runs the layout groups (outer ones first), brings every root canvas in line with the
    // screen, then lays out what was queued under a root canvas, and the children of whatever
    // changed size on the way.
    void UpdateLayout();
    void OnPhase(FramePhase phase) override;
    const LayoutStats& layoutStats() const { return mStats; }
    // Reading the clock around every pass costs more than a still pass itself: off unless a
    // measurement asks for it.
    void SetTiming(bool on) { mTiming = on; }

    // For the next pass (RectTransform queues itself).
    void Queue(RectTransform* rt);
    // A canvas, or an object above one, has a new parent: which canvases are roots may differ.
    void CanvasMoved() { mRootsKnown = false; }

private:
    void RunLayout();
    // Whether the passes lay this object out: it sits under a root canvas that is switched on.
    bool UnderLiveCanvas(const RectTransform& rt) const;

    const ScreenState& mScreen;
    std::vector<Canvas*> mCanvases;
    std::vector<Canvas*> mRoots;  // those of mCanvases with no enabled canvas above
    bool mRootsKnown = false;
    bool mTiming = false;
    std::vector<Graphic*> mGraphics;
    std::vector<GridLayoutGroup*> mGrids;
    std::vector<Ref<RectTransform>> mQueue;
    LayoutStats mStats;
};

}  // namespace engine
