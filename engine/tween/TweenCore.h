#pragma once
// The timeline shared by every tween and sequence: delay, loops, ease, callbacks, and moving
// the playhead. Game code holds Tween / Sequence handles (Tween.h), not these.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/tween/Ease.h"

namespace engine {

class Object;

// What happens at the end of a cycle when a tween loops.
enum class LoopType {
    Restart,  // jump back to the start value
    Yoyo,     // play backwards to the start value, then forwards again
};

class TweenCore : public std::enable_shared_from_this<TweenCore> {
public:
    // Positions closer than this (seconds) count as equal; frame times summed up drift.
    static constexpr double kEpsilon = 1e-5;

    TweenCore();
    virtual ~TweenCore();
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    // ---- settings; they count from the first frame the tween plays ----
    float delay = 0.0f;            // seconds before the first cycle
    int loops = 1;                 // cycles to play; -1 = endless
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;         // real time: runs on under timeScale 0
    EaseCurve ease;
    int createdFrame = 0;          // the frame it was made in; it advances from the next one
    std::function<void()> onStart;         // play begins (after the delay)
    std::function<void()> onUpdate;        // after each change of the value
    std::function<void()> onStepComplete;  // each cycle's end, the last one included
    std::function<void()> onComplete;      // the end value is reached

    // Length of one cycle in seconds.
    double duration() const { return mDuration; }
    void set_duration(float seconds);
    // Delay plus every cycle; infinite for endless loops.
    double FullDuration() const;
    double position() const { return mPosition; }

    // Alive: neither ended, killed, nor taken down with its target or its sequence.
    bool IsActive() const;
    bool dead() const { return mDead; }
    bool completed() const { return mCompleted; }
    // Has moved at least once (so it can no longer join a sequence).
    bool touched() const { return mTouched; }
    // Owned by a sequence, which drives it.
    bool nested() const { return mNested; }
    void set_parent(const std::shared_ptr<TweenCore>& p) {
        mParent = p;
        mNested = true;
    }
    // The outermost sequence holding this tween, or the tween itself.
    std::shared_ptr<TweenCore> Root();

    // Moves the playhead to `position` seconds (delay included), rendering the value and
    // running callbacks. A `jump` (completing at once) runs each callback once at most.
    void Goto(double position, bool jump);
    void Advance(double dt) { Goto(mPosition + dt, false); }
    // Straight to the end value with the completion callbacks; endless loops end with the
    // cycle they are in. A tween whose target is gone dies quietly instead.
    void Complete();
    // Stops for good without callbacks.
    virtual void Kill();
    // Drops the callbacks once the tween is dead, which breaks handle cycles (a callback that
    // captured its own tween). Never call it while one of them may be running.
    virtual void ReleaseCallbacks();

    // False once a target the tween animates has been destroyed.
    virtual bool TargetsAlive() const = 0;
    // True when the tween animates `target` (directly or through a nested tween).
    virtual bool Involves(const Object* target) const = 0;
    // End values count from the start values (value tweens only).
    virtual void SetRelative(bool relative) {}
    // Back to the very start, restoring the start value, without callbacks.
    void Rewind();

protected:
    // Once, before the first move: settle the settings (sequences lock their layout).
    virtual void Prepare();
    // Once, when play first begins: read start values, resolve end values.
    virtual void Capture() {}
    // Show the state at eased progress `eased` of the current cycle (0 start, 1 end).
    virtual void Render(double eased) = 0;
    // Put back what the tween showed before it started (it has started before).
    virtual void RestoreStart() { Render(0.0); }
    // A new cycle begins (index from 0).
    virtual void OnCycleStart(int64_t cycle) {}
    // True while the move that started with `serial` is still the current one.
    bool Current(uint64_t serial) const { return !mDead && mSerial == serial; }
    uint64_t serial() const { return mSerial; }
    bool jumping() const { return mJumping; }

    double mDuration = 0.0;

private:
    double EndProgress(int64_t cycle) const;
    double Progress(int64_t cycle, double p) const;

    double mPosition = 0.0;
    int64_t mCycle = 0;
    uint64_t mSerial = 0;
    std::weak_ptr<TweenCore> mParent;
    bool mNested = false;
    bool mPrepared = false;
    bool mTouched = false;
    bool mCaptured = false;
    bool mStartFired = false;
    bool mCompleted = false;
    bool mDead = false;
    bool mJumping = false;
};

}  // namespace engine
