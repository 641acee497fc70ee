#include "engine/ui/CanvasRegistry.h"

#include <algorithm>
#include <chrono>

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

CanvasRegistry::CanvasRegistry(Engine& engine) {
    engine.SubscribePhase(FramePhase::EndOfFrame, 0, this);
    // Wherever there is UI, pointer events are dispatched.
    engine.GetService<EventSystem>();
}

CanvasRegistry& CanvasRegistry::Get() {
    return Engine::Current().GetService<CanvasRegistry>();
}

void CanvasRegistry::Add(Canvas* c) {
    AddOnce(mCanvases, c);
}
void CanvasRegistry::Remove(Canvas* c) {
    Erase(mCanvases, c);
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
    auto start = std::chrono::steady_clock::now();
    RunLayout();
    ++mStats.passes;
    mStats.nanoseconds += std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::steady_clock::now() - start)
                              .count();
}

void CanvasRegistry::RunLayout() {
    auto grids = mGrids;
    auto depth = [](const GridLayoutGroup* g) {
        int d = 0;
        for (const Transform* t = g->transform(); t; t = t->parent()) ++d;
        return d;
    };
    std::stable_sort(grids.begin(), grids.end(),
                     [&](auto* a, auto* b) { return depth(a) < depth(b); });
    for (GridLayoutGroup* g : grids) g->SetLayout();
    auto list = mCanvases;
    for (Canvas* c : list)
        if (c->isRootCanvas())
            if (RectTransform* rt = c->rectTransform()) rt->ForceUpdateRectTransforms();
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
