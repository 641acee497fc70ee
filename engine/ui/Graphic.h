#pragma once
// Base of everything drawn on a canvas (images, texts): colour, pointer hits, canvas lookup.
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace engine {

class Camera;
class Canvas;
class FieldTable;
class RectTransform;

// Subclasses that override OnEnable or OnDisable call these too: they register the graphic
// for pointer hits.
class Graphic : public Behaviour {
public:
    // The material name the front end draws desaturated (locked items).
    static constexpr const char* kGreyMaterial = "Grey";
    static void DeclareFields(FieldTable& t);

    Color color = Color::white();
    bool raycastTarget = true;  // false: the pointer passes through
    // Empty for the default look; kGreyMaterial for grey.
    std::string material;

    bool isGrey() const { return material == kGreyMaterial; }
    // The nearest enabled canvas at or above this object.
    Canvas* canvas() const;
    // Its RectTransform, added when missing.
    RectTransform* rectTransform() const;
    // Multiplier a button or slider sets for its pressed/disabled look.
    Color tint() const { return mTint; }
    void set_tint(Color c) { mTint = c; }
    // What the front end draws: colour times tint, alpha times the canvas groups' alpha.
    Color drawColor() const;

    // Whether the screen point falls on this graphic's rectangle, seen through `cam` (null
    // for overlay canvases); gives the distance along the ray and the world point hit.
    bool Raycast(Vector2 screenPoint, const Camera* cam, float& distance,
                 Vector3& worldPoint) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Color mTint = Color::white();
};

}  // namespace engine
