/*
 * Builds value tweens and hands them to the current engine's TweenSystem. The public calls all end
 * in Make, which checks the arguments, creates the ValueTween and registers it; a refused one
 * comes back as an empty handle. The Transform shortcuts only differ in the getter and setter they
 * supply, and in whether the end value is fixed now or worked out by resolveEnd when play begins.
 */
#include "engine/tween/Tweens.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/ValueTween.h"

namespace engine {
namespace {

// Looked up on every call, so a new tween joins the engine that is current at that moment.
TweenSystem& System() { return Engine::Current().GetService<TweenSystem>(); }

// Null when refused (logged); `bound` tweens need a target.
template <class T>
std::shared_ptr<ValueTween<T>> Make(Object* target, bool bound, std::function<T()> getter,
                                    std::function<void(T)> setter, T end, float duration) {
    if (bound && !target) {
        Log::Warning("a tween on a missing target was not made");
        return nullptr;
    }
    if (!getter || !setter) {
        Log::Warning("a tween needs both a getter and a setter; none was made");
        return nullptr;
    }
    // NaN < 0 is false, so the finite test is what catches a NaN duration.
    if (!std::isfinite(duration) || duration < 0.0f) {
        Log::Warning("a tween duration of {}s reads as 0", duration);
        duration = 0.0f;
    }
    auto core = std::make_shared<ValueTween<T>>(target, std::move(getter), std::move(setter), end, duration);
    // A null target is not indexed, so Kill by target can't find an unbound tween; KillAll still
    // does.
    System().Add(core, target);
    return core;
}

// One axis of the world or local position; the other axes are read fresh every frame, so
// tweens of different axes run side by side.
Tween MoveAxis(Transform* t, int axis, bool local, float to, float duration) {
    return Tween(Make<float>(
        t, true, [t, axis, local] { return (local ? t->localPosition() : t->position())[axis]; },
        [t, axis, local](float v) {
            // The whole position is read again just before the write: with MoveX to 5 and MoveY to
            // 3 running together, each keeps what the other last wrote, where a stored copy would
            // undo it.
            Vector3 p = local ? t->localPosition() : t->position();
            p[axis] = v;
            if (local) t->set_localPosition(p);
            else t->set_position(p);
        },
        to, duration));
}

// A whole Transform property through its accessors (local or world, picked by the caller).
template <class T>
std::shared_ptr<ValueTween<T>> Property(Transform* t, T (Transform::*get)() const, void (Transform::*set)(T), T to,
                                        float duration) {
    return Make<T>(t, true, [t, get] { return (t->*get)(); }, [t, set](T v) { (t->*set)(v); }, to, duration);
}

std::shared_ptr<ValueTween<Quaternion>> MakeRotation(Transform* t, bool local, Quaternion to, float duration) {
    return local ? Property(t, &Transform::localRotation, &Transform::set_localRotation, to, duration)
                 : Property(t, &Transform::rotation, &Transform::set_rotation, to, duration);
}

Tween RotateEuler(Transform* t, bool local, Vector3 euler, float duration, RotateMode mode) {
    // As plain vectors the angles run one by one: halfway from (0, 0, 0) to (0, 720, 0) is (0,
    // 360, 0), a full turn that a quaternion end could not express.
    if (mode == RotateMode::Euler) {
        return Tween(local ? Property(t, &Transform::localEulerAngles, &Transform::set_localEulerAngles, euler, duration)
                           : Property(t, &Transform::eulerAngles, &Transform::set_eulerAngles, euler, duration));
    }
    auto core = MakeRotation(t, local, Quaternion::Euler(euler), duration);
    // Null when the transform was missing. Setting the resolver after the tween was registered is
    // soon enough, since it is first read when play begins.
    if (core) {
        // Relative turns add angles rather than compose in local space, as the Euler mode does.
        core->resolveEnd = [euler](const Quaternion& start, bool relative) {
            // From a start that reads (0, 90, 0) with euler (0, 45, 0), a relative turn ends at
            // (0, 135, 0), an absolute one at (0, 45, 0).
            return Quaternion::Euler(relative ? start.eulerAngles() + euler : euler);
        };
    }
    return Tween(core);
}

}  // namespace

// Defines one To and one ToUnbound per type. To asks for a bound tween, so a null target is
// refused; ToUnbound passes no target on purpose and skips that check.
#define ZORBY_VALUE_TWEEN(T)                                                                              \
    Tween Tweens::To(Object* target, std::function<T()> getter, std::function<void(T)> setter, T end,       \
                     float duration) {                                                                     \
        return Tween(Make<T>(target, true, std::move(getter), std::move(setter), end, duration));           \
    }                                                                                                      \
    Tween Tweens::ToUnbound(std::function<T()> getter, std::function<void(T)> setter, T end, float duration) { \
        return Tween(Make<T>(nullptr, false, std::move(getter), std::move(setter), end, duration));         \
    }
// A further type also needs its two declarations in Tweens.h, an Interpolate overload in
// tweenmath, and a + operator or an Offset overload for relative ends.
ZORBY_VALUE_TWEEN(float)
ZORBY_VALUE_TWEEN(int)
ZORBY_VALUE_TWEEN(Vector2)
ZORBY_VALUE_TWEEN(Vector3)
ZORBY_VALUE_TWEEN(Quaternion)
ZORBY_VALUE_TWEEN(Color)
#undef ZORBY_VALUE_TWEEN

Tween Tweens::Move(Transform* t, Vector3 to, float duration) {
    return Tween(Property(t, &Transform::position, &Transform::set_position, to, duration));
}
Tween Tweens::MoveX(Transform* t, float to, float duration) { return MoveAxis(t, 0, false, to, duration); }
Tween Tweens::MoveY(Transform* t, float to, float duration) { return MoveAxis(t, 1, false, to, duration); }
Tween Tweens::MoveZ(Transform* t, float to, float duration) { return MoveAxis(t, 2, false, to, duration); }
Tween Tweens::LocalMove(Transform* t, Vector3 to, float duration) {
    return Tween(Property(t, &Transform::localPosition, &Transform::set_localPosition, to, duration));
}
Tween Tweens::LocalMoveX(Transform* t, float to, float duration) { return MoveAxis(t, 0, true, to, duration); }
Tween Tweens::LocalMoveY(Transform* t, float to, float duration) { return MoveAxis(t, 1, true, to, duration); }
Tween Tweens::LocalMoveZ(Transform* t, float to, float duration) { return MoveAxis(t, 2, true, to, duration); }

Tween Tweens::Scale(Transform* t, Vector3 to, float duration) {
    return Tween(Property(t, &Transform::localScale, &Transform::set_localScale, to, duration));
}
Tween Tweens::Scale(Transform* t, float to, float duration) { return Scale(t, Vector3(to, to, to), duration); }

Tween Tweens::Rotate(Transform* t, Vector3 euler, float duration, RotateMode mode) {
    return RotateEuler(t, false, euler, duration, mode);
}
Tween Tweens::LocalRotate(Transform* t, Vector3 euler, float duration, RotateMode mode) {
    return RotateEuler(t, true, euler, duration, mode);
}
Tween Tweens::Rotate(Transform* t, Quaternion to, float duration) {
    return Tween(MakeRotation(t, false, to, duration));
}
Tween Tweens::LocalRotate(Transform* t, Quaternion to, float duration) {
    return Tween(MakeRotation(t, true, to, duration));
}

Tween Tweens::LookAt(Transform* t, Vector3 worldPoint, float duration, Vector3 up) {
    // The identity is only a placeholder end; the resolver's result replaces it.
    auto core = MakeRotation(t, false, Quaternion::identity(), duration);
    if (core) {
        // Runs when play begins, so the direction is taken from where the transform stands then,
        // and later movement doesn't change the end. The relative flag is ignored: the end faces
        // the point either way.
        core->resolveEnd = [t, worldPoint, up](const Quaternion& start, bool) {
            // The limit below is on the squared length, so 1e-10 means closer than 0.00001 units.
            Vector3 dir = worldPoint - t->position();
            // Standing on the point: no direction to face, so keep the rotation.
            return dir.sqrMagnitude() < 1e-10f ? start : Quaternion::LookRotation(dir, up);
        };
    }
    return Tween(core);
}

// A null target gives 0 here; stopping everything takes KillAll.
int Tweens::Kill(const Object* target, bool complete) { return System().Kill(target, complete); }
int Tweens::Complete(const Object* target) { return System().Complete(target); }
int Tweens::KillAll(bool complete) { return System().KillAll(complete); }
bool Tweens::IsTweening(const Object* target) { return System().IsTweening(target); }
int Tweens::ActiveCount() { return System().activeCount(); }

}  // namespace engine
