/*
 * Wraps single UI properties as tweens: each function hands Tweens::To the target, a getter, a
 * setter, the end value and the duration. The lambdas hold raw pointers and do not keep the target
 * alive, so the target passed as first argument has to be the same object they use.
 */
#include "engine/ui/UITweens.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

Tween UITweens::AnchorPos(RectTransform* r, Vector2 to, float duration) {
    return Tweens::To(r, std::function<Vector2()>([r] { return r->anchoredPosition(); }),
                      std::function<void(Vector2)>([r](Vector2 v) { r->set_anchoredPosition(v); }), to, duration);
}

Tween UITweens::AnchorPosX(RectTransform* r, float to, float duration) {
    // The setter reads y afresh at each write and replaces only x, so this can run alongside
    // AnchorPosY on the same rect without either undoing the other.
    return Tweens::To(r, std::function<float()>([r] { return r->anchoredPosition().x; }),
                      std::function<void(float)>([r](float x) { r->set_anchoredPosition({x, r->anchoredPosition().y}); }),
                      to, duration);
}

Tween UITweens::AnchorPosY(RectTransform* r, float to, float duration) {
    return Tweens::To(r, std::function<float()>([r] { return r->anchoredPosition().y; }),
                      std::function<void(float)>([r](float y) { r->set_anchoredPosition({r->anchoredPosition().x, y}); }),
                      to, duration);
}

Tween UITweens::SizeDelta(RectTransform* r, Vector2 to, float duration) {
    return Tweens::To(r, std::function<Vector2()>([r] { return r->sizeDelta(); }),
                      std::function<void(Vector2)>([r](Vector2 v) { r->set_sizeDelta(v); }), to, duration);
}

Tween UITweens::Fade(CanvasGroup* g, float alpha, float duration) {
    return Tweens::To(g, std::function<float()>([g] { return g->alpha; }),
                      std::function<void(float)>([g](float a) { g->alpha = a; }), alpha, duration);
}

Tween UITweens::Fade(Graphic* g, float alpha, float duration) {
    // Only alpha is written. ToColor writes all four channels, so running both on one graphic
    // makes them compete for alpha.
    return Tweens::To(g, std::function<float()>([g] { return g->color.a; }),
                      std::function<void(float)>([g](float a) { g->color.a = a; }), alpha, duration);
}

Tween UITweens::ToColor(Graphic* g, Color to, float duration) {
    return Tweens::To(g, std::function<Color()>([g] { return g->color; }),
                      std::function<void(Color)>([g](Color c) { g->color = c; }), to, duration);
}

Tween UITweens::Counter(Text* text, int from, int to, float duration, std::function<std::string(int)> format) {
    auto write = [text, format](int v) { text->text = format ? format(v) : std::to_string(v); };
    // Shows the starting number at once, before the tween makes its first write; a null text is
    // skipped here.
    if (text) write(from);
    // The getter returns from instead of parsing the text, since format may have produced
    // something that does not read back as a number.
    return Tweens::To(text, std::function<int()>([from] { return from; }), std::function<void(int)>(write), to,
                      duration);
}

}  // namespace engine
