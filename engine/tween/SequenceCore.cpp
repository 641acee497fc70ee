/*
 * Lays tweens and callbacks out on a timeline and plays them as a single tween. While it is being
 * built, the layout calls check CanEdit, then add items and stretch mDuration. The first Goto or
 * Complete calls Prepare, which locks the layout and sorts the items by start time, an order that
 * Seek relies on. From then on TweenCore turns time into cycles and eased progress, Render scales
 * that to the timeline, and Seek moves the tweens inside through their own Goto. Kills, callback
 * release and target checks are passed down to the tweens.
 */
#include "engine/tween/SequenceCore.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

SequenceCore::SequenceCore() {
    // The tweens inside carry their own eases; the sequence's timeline runs straight.
    ease.ease = Ease::Linear;
}

bool SequenceCore::CanEdit(const char* what) const {
    if (dead()) {
        Log::Warning("a finished or killed sequence cannot take {}", what);
        return false;
    }
    // mLocked is needed beside touched(), because Prepare runs before Goto marks the tween as
    // touched.
    if (mLocked || touched()) {
        Log::Warning("a sequence that has started cannot take {}; build it in the frame it is made", what);
        return false;
    }
    if (nested()) {
        Log::Warning("a sequence inside another sequence cannot take {}", what);
        return false;
    }
    return true;
}

bool SequenceCore::Accepts(const std::shared_ptr<TweenCore>& tween) {
    if (!CanEdit("a tween")) return false;
    const char* why = nullptr;
    if (!tween) why = "it is empty (made on a missing target?)";
    else if (tween.get() == this) why = "a sequence cannot hold itself";
    else if (tween->dead()) why = "it has finished or was killed";
    else if (tween->nested()) why = "it is already in a sequence";
    else if (tween->touched()) why = "it is already playing; add tweens in the frame they are made";
    if (why) {
        Log::Warning("a sequence refused a tween: {}", why);
        return false;
    }
    return true;
}

// Expects a tween that Accepts has passed. Once it has a parent, its handle refuses new delays and
// loop counts, so the length added to mDuration here stays right.
void SequenceCore::Place(double at, const std::shared_ptr<TweenCore>& tween) {
    if (tween->loops < 0) {
        // An endless tween has no end to place the next item after.
        Log::Warning("an endless tween in a sequence plays once");
        // Has to come before FullDuration below, which is infinite for an endless tween and would
        // make the whole timeline endless.
        tween->loops = 1;
    }
    tween->set_parent(shared_from_this());
    mItems.push_back({at, tween, nullptr, false});
    mLastStart = at;
    mDuration = std::max(mDuration, at + tween->FullDuration());
}

bool SequenceCore::Insert(double at, const std::shared_ptr<TweenCore>& tween) {
    if (!Accepts(tween)) return false;
    // Written as a negated >= so that NaN is caught too.
    if (!(at >= 0.0)) {
        Log::Warning("a sequence cannot place a tween at {}s; it goes at 0", at);
        at = 0.0;
    }
    Place(at, tween);
    return true;
}

bool SequenceCore::Prepend(const std::shared_ptr<TweenCore>& tween) {
    if (!Accepts(tween)) return false;
    // Place will cut an endless tween to one cycle, so the room it needs is its delay plus one
    // cycle; FullDuration would still say infinity here. A 0.5 s delay and a 2 s cycle move the
    // rest back by 2.5.
    double shift = tween->loops < 0 ? tween->delay + tween->duration() : tween->FullDuration();
    if (!PrependInterval(shift)) return false;
    Place(0.0, tween);
    // Keep the start-time order stable: the prepended tween comes first.
    std::rotate(mItems.begin(), mItems.end() - 1, mItems.end());
    return true;
}

bool SequenceCore::IntervalAllowed(double seconds) const {
    if (!CanEdit("an interval")) return false;
    if (!(seconds >= 0.0)) {
        Log::Warning("a sequence interval of {}s is ignored", seconds);
        return false;
    }
    return true;
}

bool SequenceCore::AppendInterval(double seconds) {
    if (!IntervalAllowed(seconds)) return false;
    mDuration += seconds;
    return true;
}

bool SequenceCore::PrependInterval(double seconds) {
    if (!IntervalAllowed(seconds)) return false;
    for (Item& it : mItems) it.start += seconds;
    mLastStart += seconds;
    mDuration += seconds;
    return true;
}

bool SequenceCore::InsertCallback(double at, std::function<void()> callback) {
    if (!CanEdit("a callback")) return false;
    if (!callback) {
        Log::Warning("a sequence refused an empty callback");
        return false;
    }
    if (!(at >= 0.0)) {
        Log::Warning("a sequence cannot place a callback at {}s; it goes at 0", at);
        at = 0.0;
    }
    // mLastStart stays as it is, so a Join after a callback still lines up with the last tween.
    mItems.push_back({at, nullptr, std::move(callback), false});
    mDuration = std::max(mDuration, at);
    return true;
}

void SequenceCore::SetTarget(Object* target) {
    mTarget = target;
    // Remembers that a target was set, so that one since destroyed can be told from none at all.
    // Passing null unbinds the sequence.
    mBound = target != nullptr;
}

bool SequenceCore::TargetsAlive() const {
    if (mBound && !mTarget) return false;
    for (const Item& it : mItems)
        if (it.tween && !it.tween->TargetsAlive()) return false;
    return true;
}

bool SequenceCore::Involves(const Object* target) const {
    if (!target) return false;
    if (mBound && mTarget.get() == target) return true;
    for (const Item& it : mItems)
        if (it.tween && it.tween->Involves(target)) return true;
    return false;
}

void SequenceCore::Kill() {
    TweenCore::Kill();
    for (Item& it : mItems)
        if (it.tween) it.tween->Kill();
}

void SequenceCore::ReleaseCallbacks() {
    TweenCore::ReleaseCallbacks();
    for (Item& it : mItems) {
        if (it.tween) it.tween->ReleaseCallbacks();
        it.callback = nullptr;
    }
}

void SequenceCore::Prepare() {
    TweenCore::Prepare();
    mLocked = true;
    // Stable, so that items with equal start times keep their order in the list.
    std::stable_sort(mItems.begin(), mItems.end(), [](const Item& a, const Item& b) { return a.start < b.start; });
}

void SequenceCore::RestoreStart() {
    // Latest first, so that where two tweens drive one value the earliest start value wins.
    for (size_t i = mItems.size(); i-- > 0;) {
        mItems[i].fired = false;
        if (mItems[i].tween) mItems[i].tween->Rewind();
    }
    mInner = 0.0;
}

void SequenceCore::OnCycleStart(int64_t cycle) {
    // Restart puts the values back before replaying. The odd cycles of a yoyo only run the
    // timeline backwards, so nothing is reset for them.
    if (loopType == LoopType::Restart) {
        RestoreStart();
    } else if (cycle % 2 == 0) {
        // A forward pass begins again: its callbacks are due once more.
        for (Item& it : mItems) it.fired = false;
    }
}

void SequenceCore::Render(double eased) { Seek(eased * mDuration); }

// Moves the playhead to `to`. The serial is checked after each callback and Goto, since user code
// run there may move the sequence itself; mInner is then left to the newer call.
void SequenceCore::Seek(double to) {
    const uint64_t s = serial();
    const double from = mInner;
    if (to >= from) {
        // Forward, in start order: tweens move, callbacks run once per pass.
        for (Item& it : mItems) {
            if (it.start > to + kEpsilon) break;
            if (!it.tween) {
                if (it.fired) continue;
                // Marked before the call, so that a callback that moves the sequence does not run
                // itself again. The flag also holds when an overshooting ease carries the playhead
                // back and over this point a second time.
                it.fired = true;
                it.callback();
                if (!Current(s)) return;
                continue;
            }
            TweenCore& c = *it.tween;
            // A completed tween needs no more moves, but a dead one falls through: its Goto does
            // nothing and the check after it ends the sequence.
            if (!c.dead() && c.completed()) continue;
            c.Goto(to - it.start, jumping());
            if (c.dead()) {
                // Its target is gone: the sequence goes with it, quietly.
                Kill();
                return;
            }
            if (!Current(s)) return;
        }
    } else {
        // Backward (the return half of a yoyo): latest first, no callbacks.
        for (size_t i = mItems.size(); i-- > 0;) {
            Item& it = mItems[i];
            if (!it.tween) continue;
            TweenCore& c = *it.tween;
            double local = std::max(0.0, to - it.start);
            // A tween that ended before `to` is already where it belongs. Going back from 3 to 2,
            // a 1 s tween placed at 0 has position 1 <= 2 and is skipped, while one placed at 1.5
            // goes back to 0.5.
            if (c.position() <= local + kEpsilon && !c.dead()) continue;
            c.Goto(local, false);
            if (c.dead()) {
                Kill();
                return;
            }
            if (!Current(s)) return;
        }
    }
    mInner = to;
}

}  // namespace engine
