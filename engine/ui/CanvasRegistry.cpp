#include "engine/ui/CanvasRegistry.h"

#include <algorithm>
#include <chrono>

#include "engine/platform/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawOrder.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
template <class T>
void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
}  // namespace

CanvasRegistry::CanvasRegistry(Engine& engine) : mScreen(engine.screen()) {
    engine.SubscribePhase(FramePhase::EndOfFrame, 0, this);
    // Wherever there is UI, pointer events are dispatched.
    engine.GetService<EventSystem>();
}

CanvasRegistry& CanvasRegistry::Get() {
    return Engine::Current().GetService<CanvasRegistry>();
}

void CanvasRegistry::Add(Canvas* c) {
    AddOnce(mCanvases, c);
    mRootsKnown = false;
    std::vector<Transform*> stack{c->transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) rt->QueueLayout();
        stack.insert(stack.end(), t->children().begin(), t->children().end());
    }
}
void CanvasRegistry::Remove(Canvas* c) {
    Erase(mCanvases, c);
    mRootsKnown = false;
}
void CanvasRegistry::Add(Graphic* g) {
    AddOnce(mGraphics, g);
}
void CanvasRegistry::Remove(Graphic* g) {
    Erase(mGraphics, g);
}
void CanvasRegistry::Add(GridLayoutGroup* g) {
    AddOnce(mGrids, g);
}
void CanvasRegistry::Remove(GridLayoutGroup* g) {
    Erase(mGrids, g);
}

void CanvasRegistry::UpdateLayout() {
    ++mStats.passes;
    if (!mTiming) {
        RunLayout();
        return;
    }
    // The clock read that closes the pass is paid inside it; a third read, right after,
    // measures what one read costs here and now, and that is taken off.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    RunLayout();
    const Clock::time_point end = Clock::now();
    const Clock::time_point after = Clock::now();
    mStats.nanoseconds +=
        std::chrono::duration_cast<std::chrono::nanoseconds>((end - start) - (after - end)).count();
}

void CanvasRegistry::Queue(RectTransform* rt) {
    mQueue.emplace_back(rt);
}

bool CanvasRegistry::UnderLiveCanvas(const RectTransform& rt) const {
    // The topmost enabled canvas above decides, as the root canvas whose pass would reach it.
    const Canvas* top = nullptr;
    for (const Transform* t = rt.transform(); t; t = t->parent())
        for (auto& component : t->gameObject()->components())
            if (Canvas* c = component->As<Canvas>(); c && c->enabled()) {
                top = c;
                break;
            }
    return top && std::find(mCanvases.begin(), mCanvases.end(), top) != mCanvases.end();
}

void CanvasRegistry::RunLayout() {
    if (!mGrids.empty()) {
        auto grids = mGrids;
        auto depth = [](const GridLayoutGroup* g) {
            int d = 0;
            for (const Transform* t = g->transform(); t; t = t->parent()) ++d;
            return d;
        };
        std::stable_sort(grids.begin(), grids.end(),
                         [&](auto* a, auto* b) { return depth(a) < depth(b); });
        for (GridLayoutGroup* g : grids) g->SetLayout();
    }
    // A canvas is root while no enabled canvas is above it. That changes only when canvases
    // come, go or move (an enabled canvas above an active one is active too, so registered).
    if (!mRootsKnown) {
        mRoots.clear();
        for (Canvas* c : mCanvases)
            if (c->isRootCanvas()) mRoots.push_back(c);
        mRootsKnown = true;
    }
    // Nothing tells a root canvas that the screen, its scaler or its camera changed: each pass
    // checks it against what placed it last, places it again when that differs, and what it
    // holds follows when its rect came out different.
    for (Canvas* c : mRoots) c->rectTransform()->FollowScreen(*c, mScreen);
    // A pass may queue children of what it lays out; they are laid out in the same pass.
    for (size_t i = 0; i < mQueue.size(); ++i) {
        RectTransform* rt = mQueue[i].get();
        if (!rt) continue;
        rt->mQueued = false;
        if (rt->isDestroying() || !rt->gameObject() || !UnderLiveCanvas(*rt)) continue;
        rt->LayOut();
        ++mStats.laidOut;
    }
    mQueue.clear();
}

std::vector<Graphic*> CanvasRegistry::GraphicsInDrawOrder() const {
    std::vector<std::pair<DrawKey, Graphic*>> keyed;
    for (Graphic* g : mGraphics)
        if (g->isActiveAndEnabled() && !g->isDestroying() && g->canvas())
            keyed.emplace_back(DrawKey::Of(*g), g);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return DrawsAbove(b.first, a.first); });
    std::vector<Graphic*> out;
    for (auto& [key, g] : keyed) out.push_back(g);
    return out;
}

void CanvasRegistry::OnPhase(FramePhase phase) {
    if (phase == FramePhase::EndOfFrame) UpdateLayout();
}

}  // namespace engine
