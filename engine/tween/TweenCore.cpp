/*
 * Turns a position in time into cycles, eased progress and callbacks for one tween. Goto does the
 * main work: it clamps the position, waits out the delay, captures the start value, steps through
 * the cycles passed and calls Render. Complete is a jump to the end along the same path, and
 * Rewind clears the playing state for another run. Callbacks can re-enter these methods, so each
 * Goto takes a new serial and gives way to a newer call.
 */
#include "engine/tween/TweenCore.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace engine {

TweenCore::TweenCore() = default;
TweenCore::~TweenCore() = default;

// NaN and negative lengths become 0.
void TweenCore::set_duration(float seconds) { mDuration = seconds > 0.0f ? seconds : 0.0; }

double TweenCore::FullDuration() const {
    if (loops < 0) return std::numeric_limits<double>::infinity();
    // A delay of 0.5, 2 s cycles and 3 loops give 6.5; the delay counts once.
    return delay + mDuration * (loops > 0 ? loops : 1);
}

bool TweenCore::IsActive() const {
    if (mDead) return false;
    // A nested tween is only as alive as its parents: a sequence that has ended or is gone makes
    // it inactive even while its own mDead is unset.
    if (!mNested) return true;
    auto p = mParent.lock();
    return p && p->IsActive();
}

std::shared_ptr<TweenCore> TweenCore::Root() {
    std::shared_ptr<TweenCore> root = shared_from_this();
    while (auto p = root->mParent.lock()) root = p;
    return root;
}

void TweenCore::Prepare() {
    if (loops == 0) loops = 1;
    if (loops < 0 && mDuration <= 0.0) {
        // It would wrap forever within one frame.
        Log::Warning("an endless tween of no length plays once");
        loops = 1;
    }
}

double TweenCore::Progress(int64_t cycle, double p) const {
    // Time is mirrored before the ease, so the way back retraces the same curve: p = 0.25 in cycle
    // 1 evaluates the ease at 0.75.
    bool backwards = loopType == LoopType::Yoyo && cycle % 2 == 1;
    return ease.Evaluate(backwards ? 1.0 - p : p);
}

double TweenCore::EndProgress(int64_t cycle) const { return Progress(cycle, 1.0); }

void TweenCore::Goto(double pos, bool jump) {
    if (mDead) return;
    if (!mPrepared) {
        mPrepared = true;
        Prepare();
        if (mDead) return;
    }
    mTouched = true;
    const uint64_t serial = ++mSerial;
    struct JumpScope {
        bool& flag;
        bool saved;
        ~JumpScope() { flag = saved; }
    } scope{mJumping, mJumping};
    mJumping = jump;

    const double full = FullDuration();
    if (!(pos > 0.0)) pos = 0.0;
    const bool finishing = pos >= full - kEpsilon;
    if (finishing) {
        if (mCompleted) return;
        pos = full;
    } else {
        mCompleted = false;  // a yoyo sequence can take a finished tween back
    }
    const bool forward = pos >= mPosition;
    mPosition = pos;

    double q = pos - delay;
    if (q < -kEpsilon || (!forward && pos <= 0.0)) {
        // Before the start: waiting out the delay, or taken back there by a sequence.
        if (mStartFired) {
            mCycle = 0;
            mStartFired = false;
            Render(0.0);
        }
        return;
    }
    if (q < kEpsilon) q = 0.0;  // summed frame times land a hair past an exact start
    if (!mStartFired && forward) {
        mStartFired = true;
        if (onStart) {
            onStart();
            if (!Current(serial)) return;
        }
    }
    if (!mCaptured) {
        // After the start callback, so that it can still set up the start value.
        mCaptured = true;
        // Runs once: Rewind leaves mCaptured set, so later passes replay from the same start
        // value.
        Capture();
        if (!Current(serial)) return;
    }

    int64_t cycle = 0;
    double p = 1.0;
    if (finishing) {
        // Dividing would give cycle 3 at the end of 3 loops; the last one is 2, played to p = 1.
        cycle = loops > 0 ? loops - 1 : 0;
    } else if (mDuration > 0.0) {
        // With 2 s cycles, q = 5 gives cycle 2, local 1 and p = 0.5. A position within kEpsilon
        // short of a boundary counts as the next cycle, where local is negative and p becomes 0.
        double c = std::floor((q + kEpsilon) / mDuration);
        if (c > static_cast<double>(std::numeric_limits<int64_t>::max() / 2)) c = std::numeric_limits<int64_t>::max() / 2;
        cycle = static_cast<int64_t>(c);
        double local = q - c * mDuration;
        p = local < kEpsilon ? 0.0 : (local >= mDuration ? 1.0 : local / mDuration);
    }

    if (cycle > mCycle) {
        if (jump) {
            mCycle = cycle;
            OnCycleStart(cycle);
            if (!Current(serial)) return;
        } else {
            // A long frame still ends each cycle it crosses: going from cycle 0 to 2.5 cycles in
            // renders and reports the ends of cycles 0 and 1. A jump skips those.
            while (mCycle < cycle) {
                Render(EndProgress(mCycle));
                if (!Current(serial)) return;
                if (onStepComplete) {
                    onStepComplete();
                    if (!Current(serial)) return;
                }
                ++mCycle;
                OnCycleStart(mCycle);
                if (!Current(serial)) return;
            }
        }
    } else if (cycle < mCycle) {
        mCycle = cycle;
    }

    Render(Progress(cycle, p));
    if (!Current(serial)) return;
    if (onUpdate) {
        onUpdate();
        if (!Current(serial)) return;
    }
    if (!finishing) return;
    if (onStepComplete) {
        onStepComplete();
        if (!Current(serial)) return;
    }
    // A nested tween is completed but stays alive, so that a looping sequence can play it again.
    mCompleted = true;
    // Dead before the completion callback runs: killing or completing it from there is a no-op.
    if (!mNested) mDead = true;
    if (onComplete) onComplete();
}

void TweenCore::Complete() {
    if (mDead) return;
    if (!TargetsAlive()) {
        Kill();
        return;
    }
    if (!mPrepared) {
        mPrepared = true;
        Prepare();
        if (mDead) return;
    }
    // Prepare has made a zero-length endless tween finite, so the division is by a positive
    // length. The current cycle becomes the last: 2 s cycles and q = 5 give 3 loops.
    if (loops < 0) {
        double q = mPosition - delay;
        double cycles = q > 0.0 ? std::floor((q + kEpsilon) / mDuration) + 1.0 : 1.0;
        loops = cycles < std::numeric_limits<int>::max() ? static_cast<int>(cycles) : std::numeric_limits<int>::max();
    }
    Goto(FullDuration(), true);
}

void TweenCore::Kill() { mDead = true; }

// A callback that captured a handle to its own tween forms a reference cycle, which clearing it
// breaks.
void TweenCore::ReleaseCallbacks() {
    onStart = nullptr;
    onUpdate = nullptr;
    onStepComplete = nullptr;
    onComplete = nullptr;
    ease.custom = nullptr;
}

void TweenCore::Rewind() {
    if (mCaptured && !mDead) RestoreStart();
    mPosition = 0.0;
    mCycle = 0;
    mStartFired = false;
    mCompleted = false;
}

}  // namespace engine
