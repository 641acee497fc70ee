/*
 * Builds a sort key for a graphic and ranks two keys, first by canvas, then by place in the
 * hierarchy.
 */
#include "engine/ui/DrawOrder.h"

#include <algorithm>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

DrawKey DrawKey::Of(const Graphic& g) {
    DrawKey k;
    const Canvas* canvas = g.canvas();
    const Canvas* sorting = canvas ? canvas->sortingCanvas() : nullptr;
    if (sorting) {
        // Overlay state and camera come from the graphic's own canvas, layer and order from the
        // one it sorts with.
        k.overlay = canvas->isScreenOverlay();
        k.sortingLayer = sorting->sortingLayerIndex();
        k.sortingOrder = sorting->sortingOrder;
        if (const Camera* cam = k.overlay ? nullptr : canvas->eventCamera())
            k.canvasDistance =
                Vector3::Distance(cam->transform()->position(), sorting->transform()->position());
    }
    const GameObject* go = g.gameObject();
    for (const Transform* t = go->transform(); t; t = t->parent())
        k.path.push_back(t->GetSiblingIndex());
    // Collected from the leaf up, so the scene handle goes in last and the reversal puts it first.
    k.path.push_back(go->scene() ? go->scene()->handle() : 0);
    std::reverse(k.path.begin(), k.path.end());
    return k;
}

bool DrawsAbove(const DrawKey& a, const DrawKey& b) {
    auto ka = std::make_tuple(a.overlay, a.sortingLayer, a.sortingOrder, -a.canvasDistance);
    auto kb = std::make_tuple(b.overlay, b.sortingLayer, b.sortingOrder, -b.canvasDistance);
    if (ka != kb) return ka > kb;
    // A parent's path is a prefix of its child's and compares lower: {1, 0, 2} draws above {1, 0},
    // and {1, 3} above both.
    return a.path > b.path;
}

}  // namespace engine
