#pragma once
// Making tweens: the generic getter/setter tween, the Transform shortcuts, and stopping every
// tween of one target. They play in the current engine.
//
// A shortcut for another component is one call to To() with the object that owns the value
// as the target; a canvas group fade, for instance:
//
//     inline Tween Fade(CanvasGroup* group, float to, float duration) {
//         return Tweens::To(group, [group] { return group->alpha; },
//                           [group](float a) { group->alpha = a; }, to, duration);
//     }
//
// The getter and setter only run while the target lives (the tween holds it as a Ref and dies
// quietly with it), so capturing the raw pointer is safe; a null target gives an empty handle
// and a warning. The getter is read once, when play begins (after the delay); the setter gets
// the eased value every frame, and exactly the end value at the end. The type of the end
// value picks the tween: float, int (rounded), Vector2, Vector3, Quaternion (spherical) or
// Color.
#include <functional>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "engine/tween/Tween.h"

namespace engine {

class Object;
class Transform;

// How an Euler-angle rotation tween turns.
enum class RotateMode {
    Shortest,  // the shortest way to the end rotation (a turn of 360 degrees is no turn)
    Euler,     // the angles themselves run to the end, so (0, 720, 0) spins twice
};

struct Tweens {
    // ---- any value, bound to the object that owns it ----
    static Tween To(Object* target, std::function<float()> getter, std::function<void(float)> setter, float end,
                    float duration);
    static Tween To(Object* target, std::function<int()> getter, std::function<void(int)> setter, int end,
                    float duration);
    static Tween To(Object* target, std::function<Vector2()> getter, std::function<void(Vector2)> setter,
                    Vector2 end, float duration);
    static Tween To(Object* target, std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                    Vector3 end, float duration);
    static Tween To(Object* target, std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                    Quaternion end, float duration);
    static Tween To(Object* target, std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                    float duration);
    // A value no object owns (scene fog, a static): only its end or a Kill stops it, so the
    // getter and setter must stay valid that long.
    static Tween ToUnbound(std::function<float()> getter, std::function<void(float)> setter, float end,
                           float duration);
    static Tween ToUnbound(std::function<int()> getter, std::function<void(int)> setter, int end, float duration);
    static Tween ToUnbound(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                           float duration);
    static Tween ToUnbound(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                           float duration);
    static Tween ToUnbound(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                           Quaternion end, float duration);
    static Tween ToUnbound(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                           float duration);

    // ---- Transform ----
    static Tween Move(Transform* t, Vector3 to, float duration);
    static Tween MoveX(Transform* t, float to, float duration);
    static Tween MoveY(Transform* t, float to, float duration);
    static Tween MoveZ(Transform* t, float to, float duration);
    static Tween LocalMove(Transform* t, Vector3 to, float duration);
    static Tween LocalMoveX(Transform* t, float to, float duration);
    static Tween LocalMoveY(Transform* t, float to, float duration);
    static Tween LocalMoveZ(Transform* t, float to, float duration);
    // Local scale, to a vector or the same on all three axes.
    static Tween Scale(Transform* t, Vector3 to, float duration);
    static Tween Scale(Transform* t, float to, float duration);
    // World / local rotation to Euler angles in degrees.
    static Tween Rotate(Transform* t, Vector3 euler, float duration, RotateMode mode = RotateMode::Shortest);
    static Tween LocalRotate(Transform* t, Vector3 euler, float duration, RotateMode mode = RotateMode::Shortest);
    // World / local rotation to a quaternion, the shortest way (relative: turned by it).
    static Tween Rotate(Transform* t, Quaternion to, float duration);
    static Tween LocalRotate(Transform* t, Quaternion to, float duration);
    // Turns to face `worldPoint`, as seen from where the transform is when play begins.
    static Tween LookAt(Transform* t, Vector3 worldPoint, float duration, Vector3 up = Vector3::up());

    // ---- every tween of a target ----
    // Stops every live tween and sequence that animates `target`; returns how many.
    static int Kill(const Object* target, bool complete = false);
    static int Complete(const Object* target);
    static int KillAll(bool complete = false);
    static bool IsTweening(const Object* target);
    // Live top-level tweens and sequences.
    static int ActiveCount();
};

}  // namespace engine
