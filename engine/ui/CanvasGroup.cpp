/*
 * Folds the enabled groups from an object up through its ancestors into one state, worked out
 * afresh on each call; a null object yields the neutral defaults.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"

namespace engine {

void CanvasGroup::DeclareFields(FieldTable& t) {
    t.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

CanvasGroup::State CanvasGroup::Resolve(const GameObject* go) {
    State s;
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            // A non-finite alpha counts as 1, so it cannot spoil the product; 0.5 under 1.5 gives
            // 0.5.
            s.alpha *= std::isfinite(g->alpha) ? Mathf::Clamp01(g->alpha) : 1.0f;
            s.interactable = s.interactable && g->interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
            stop = stop || g->ignoreParentGroups;
        }
        // Checked after the inner loop, so groups beside the stopping one still count.
        if (stop) break;
    }
    return s;
}

}  // namespace engine
