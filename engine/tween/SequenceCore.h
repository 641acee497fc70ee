#pragma once
// A timeline of tweens, intervals and callbacks played as one tween. The sequence owns the
// tweens placed in it and drives them; they are never ticked on their own.
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/TweenCore.h"

namespace engine {

class SequenceCore final : public TweenCore {
public:
    SequenceCore();

    // Layout; refused (with a warning) once the sequence has started or sits in another one.
    bool Insert(double at, const std::shared_ptr<TweenCore>& tween);
    bool Append(const std::shared_ptr<TweenCore>& tween) { return Insert(mDuration, tween); }
    bool Join(const std::shared_ptr<TweenCore>& tween) { return Insert(mLastStart, tween); }
    bool Prepend(const std::shared_ptr<TweenCore>& tween);
    bool AppendInterval(double seconds);
    bool PrependInterval(double seconds);
    bool InsertCallback(double at, std::function<void()> callback);
    bool AppendCallback(std::function<void()> callback) { return InsertCallback(mDuration, std::move(callback)); }
    // Also dies with this object (a sequence of callbacks only has no target otherwise).
    void SetTarget(Object* target);

    bool TargetsAlive() const override;
    bool Involves(const Object* target) const override;
    void Kill() override;
    void ReleaseCallbacks() override;
    size_t itemCount() const { return mItems.size(); }

protected:
    void Prepare() override;
    void Render(double eased) override;
    void RestoreStart() override;
    void OnCycleStart(int64_t cycle) override;

private:
    struct Item {
        double start = 0.0;
        std::shared_ptr<TweenCore> tween;  // or, when null, a callback
        std::function<void()> callback;
        bool fired = false;                // the callback ran in this forward pass
    };
    bool CanEdit(const char* what) const;
    bool IntervalAllowed(double seconds) const;
    bool Accepts(const std::shared_ptr<TweenCore>& tween);
    void Place(double at, const std::shared_ptr<TweenCore>& tween);
    void Seek(double to);

    std::vector<Item> mItems;              // by start time once the sequence starts
    double mLastStart = 0.0;               // where a join goes
    double mInner = 0.0;                   // playhead on the timeline of one cycle
    Ref<Object> mTarget;
    bool mBound = false;
    bool mLocked = false;
};

}  // namespace engine
