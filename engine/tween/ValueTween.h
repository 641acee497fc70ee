#pragma once
// A tween of one value reached through a getter and a setter, bound to the object that owns
// the value: once that object is destroyed the tween dies without calling either again.
#include <functional>

#include "engine/core/Color.h"
#include "engine/core/Mathf.h"
#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "engine/tween/TweenCore.h"

namespace engine {

namespace tweenmath {
// Unclamped in-betweens: back and elastic eases overshoot on purpose.
inline float Interpolate(float a, float b, double t) { return static_cast<float>(a + (b - a) * t); }
inline int Interpolate(int a, int b, double t) {
    return Mathf::RoundToInt(static_cast<float>(a + (static_cast<double>(b) - a) * t));
}
inline Vector2 Interpolate(Vector2 a, Vector2 b, double t) {
    return {Interpolate(a.x, b.x, t), Interpolate(a.y, b.y, t)};
}
inline Vector3 Interpolate(Vector3 a, Vector3 b, double t) {
    return {Interpolate(a.x, b.x, t), Interpolate(a.y, b.y, t), Interpolate(a.z, b.z, t)};
}
inline Color Interpolate(Color a, Color b, double t) {
    return {Interpolate(a.r, b.r, t), Interpolate(a.g, b.g, t), Interpolate(a.b, b.b, t), Interpolate(a.a, b.a, t)};
}
inline Quaternion Interpolate(Quaternion a, Quaternion b, double t) {
    return Quaternion::SlerpUnclamped(a, b, static_cast<float>(t));
}

// The end of a relative tween: the start moved by `by`.
template <class T>
T Offset(const T& start, const T& by) { return start + by; }
inline Quaternion Offset(const Quaternion& start, const Quaternion& by) { return start * by; }
}  // namespace tweenmath

template <class T>
class ValueTween final : public TweenCore {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;
    // End value from the start value, for ends that are only known once play begins
    // (look-at rotations, relative Euler turns). Replaces the plain end value when set.
    using EndResolver = std::function<T(const T& start, bool relative)>;

    // `target` null: bound to nothing, the getter and setter must stay valid on their own.
    ValueTween(Object* target, Getter getter, Setter setter, T end, float duration)
        : mTarget(target), mBound(target != nullptr), mGet(std::move(getter)), mSet(std::move(setter)),
          mEndArg(end), mStart(end), mEnd(end) {
        set_duration(duration);
    }

    EndResolver resolveEnd;

    void SetRelative(bool relative) override { mRelative = relative; }
    bool TargetsAlive() const override { return !mBound || mTarget.get() != nullptr; }
    bool Involves(const Object* target) const override { return target && mBound && mTarget.get() == target; }
    const T& startValue() const { return mStart; }
    const T& endValue() const { return mEnd; }
    void ReleaseCallbacks() override {
        TweenCore::ReleaseCallbacks();
        mGet = nullptr;
        mSet = nullptr;
        resolveEnd = nullptr;
    }

protected:
    void Capture() override {
        if (!TargetsAlive()) {
            Kill();
            return;
        }
        mStart = mGet();
        if (resolveEnd) mEnd = resolveEnd(mStart, mRelative);
        else mEnd = mRelative ? tweenmath::Offset(mStart, mEndArg) : mEndArg;
    }
    void Render(double eased) override {
        if (!TargetsAlive()) {
            Kill();
            return;
        }
        // The ends are set exactly: an in-between at 1 can miss the end by a rounding step.
        if (eased == 1.0) mSet(mEnd);
        else if (eased == 0.0) mSet(mStart);
        else mSet(tweenmath::Interpolate(mStart, mEnd, eased));
    }

private:
    Ref<Object> mTarget;
    bool mBound;
    bool mRelative = false;
    Getter mGet;
    Setter mSet;
    T mEndArg;
    T mStart;
    T mEnd;
};

}  // namespace engine
