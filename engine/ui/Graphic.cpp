/*
 * Ties a drawable component to its canvas, its rectangle and the pointer. While enabled it is
 * listed in CanvasRegistry, from which EventSystem takes the graphics it tests with Raycast.
 * Canvas and group alpha are looked up on demand, not stored here.
 */
#include "engine/ui/Graphic.h"

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

void Graphic::DeclareFields(FieldTable& t) {
    t.Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget)
        .Field("material", &Graphic::material);
}

Canvas* Graphic::canvas() const {
    return FindCanvasAbove(gameObject());
}

RectTransform* Graphic::rectTransform() const {
    return EnsureRectTransform(gameObject());
}

Color Graphic::drawColor() const {
    Color c = color * mTint;
    // Group alpha multiplies in last: colour alpha 0.8, white tint and group alpha 0.5 give 0.4.
    c.a *= CanvasGroup::Resolve(gameObject()).alpha;
    return c;
}

bool Graphic::Raycast(Vector2 screenPoint, const Camera* cam, float& distance,
                      Vector3& worldPoint) const {
    const RectTransform* rt = rectTransform();
    Vector2 local;
    // On a miss, distance and worldPoint are left as the caller set them. Without a camera a hit
    // reports distance 0.
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, screenPoint, cam, local) ||
        !rt->rect().Contains(local))
        return false;
    worldPoint = rt->transform()->TransformPoint({local.x, local.y, 0.0f});
    distance = cam ? Vector3::Distance(cam->transform()->position(), worldPoint) : 0.0f;
    return true;
}

void Graphic::Awake() {
    rectTransform();
}
void Graphic::OnEnable() {
    CanvasRegistry::Get().Add(this);
}
void Graphic::OnDisable() {
    CanvasRegistry::Get().Remove(this);
}

}  // namespace engine
