/*
 * Answers whether a widget can be seen and tapped, and reads numbers out of its text. A tap is
 * judged by casting a ray at the widget's centre in screen space and looking at what is hit first,
 * after cheaper checks of its state and scale have passed.
 */
#include "game/bot/ScreenLook.h"

#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace zorby::bot {

namespace {

// Not shrunk by a pop-up's opening or closing animation. The canvas itself is scaled to the
// screen, so only what lies below it counts.
bool FullSize(const engine::Transform* t) {
    // Stops at the nearest canvas above, or at the top of the hierarchy if there is none; every
    // scale on the way must be at least 0.99 in x and y.
    for (; t && !t->gameObject()->GetComponent<engine::Canvas>(); t = t->parent()) {
        const engine::Vector3 s = t->localScale();
        if (s.x < 0.99f || s.y < 0.99f) return false;
    }
    return true;
}

// True for the root itself and anything below it, so a hit on a label inside a button counts as
// the button.
bool Within(const engine::GameObject* hit, const engine::GameObject* root) {
    for (const engine::Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == root) return true;
    return false;
}

}  // namespace

bool Shown(const engine::Component* c) { return c && Shown(c->gameObject()); }

bool Shown(const engine::GameObject* go) { return go && !go->isDestroying() && go->activeInHierarchy(); }

engine::Vector2 Centre(const engine::Component* widget) {
    const auto* rt = widget->GetComponent<engine::RectTransform>();
    if (!rt) {
        const engine::Vector3 p = widget->transform()->position();
        return {p.x, p.y};
    }
    engine::Vector3 c[4];
    rt->GetWorldCorners(c);
    // Corners 0 and 2 are diagonal, so their midpoint is the centre wherever the pivot lies.
    return engine::RectTransformUtility::WorldToScreenPoint(nullptr, (c[0] + c[2]) * 0.5f);
}

bool Tappable(const engine::Button* button) {
    if (!button || !Shown(button) || !button->IsInteractable() || !FullSize(button->transform())) return false;
    const auto hits = engine::EventSystem::current().RaycastAll(Centre(button));
    return !hits.empty() && Within(hits.front().gameObject.get(), button->gameObject());
}

std::optional<int64_t> NumberIn(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && !std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i == text.size()) return std::nullopt;
    int64_t n = 0;
    for (; i < text.size(); ++i) {
        // isdigit is undefined for negative char values, which bytes of non-ASCII text can be.
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        if (std::isdigit(ch))
            n = n * 10 + (ch - '0');
        else if (ch != ',')
            break;
    }
    return n;
}

}  // namespace zorby::bot
