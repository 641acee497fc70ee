#pragma once
// Tween shortcuts for the UI: anchored positions and sizes, fades of canvas groups and
// graphics, colours, and numbers counting on a text. Each dies quietly with its target.
#include <functional>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class RectTransform;
class Text;

struct UITweens {
    static Tween AnchorPos(RectTransform* rect, Vector2 to, float duration);
    static Tween AnchorPosX(RectTransform* rect, float to, float duration);
    static Tween AnchorPosY(RectTransform* rect, float to, float duration);
    static Tween SizeDelta(RectTransform* rect, Vector2 to, float duration);
    static Tween Fade(CanvasGroup* group, float alpha, float duration);
    static Tween Fade(Graphic* graphic, float alpha, float duration);
    static Tween ToColor(Graphic* graphic, Color to, float duration);
    // Counts from `from` to `to` on the text, written by `format` (the plain number when empty).
    static Tween Counter(Text* text, int from, int to, float duration,
                         std::function<std::string(int)> format = nullptr);
};

}  // namespace engine
