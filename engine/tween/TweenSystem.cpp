/*
 * Moves the live top-level tweens once per Animate phase, then drops the finished ones. Killing a
 * tween only marks it dead; Compact takes it off the list at the end of a tick, when no callback
 * is running. Beside the list runs an index from a target's instance id to weak tween pointers,
 * which Matching turns into live top-level tweens for Kill, Complete and IsTweening.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenCore.h"

namespace engine {

TweenSystem::TweenSystem(Engine& engine) : mEngine(engine) {
    mEngine.SubscribePhase(FramePhase::Animate, 0, this);
}

TweenSystem::~TweenSystem() {
    // Handles may outlive the engine: leave them dead, with nothing left to call.
    for (auto& t : mTweens) {
        t->Kill();
        t->ReleaseCallbacks();
    }
}

void TweenSystem::Add(const std::shared_ptr<TweenCore>& tween, const Object* target) {
    // A tween made in frame 10 is skipped by OnPhase for the rest of that frame and first moves in
    // frame 11.
    tween->createdFrame = mEngine.time().frameCount;
    mTweens.push_back(tween);
    Index(target, tween);
}

void TweenSystem::Index(const Object* target, const std::shared_ptr<TweenCore>& tween) {
    if (target) mByTarget[target->GetInstanceID()].push_back(tween);
}

void TweenSystem::OnPhase(FramePhase phase) {
    if (phase != FramePhase::Animate) return;
    const TimeState& time = mEngine.time();
    // Tweens made by callbacks land past `count` and wait for the next frame anyway.
    const size_t count = mTweens.size();
    for (size_t i = 0; i < count; ++i) {
        // A callback may add a tween and make the vector reallocate, so the loop holds its own
        // pointer, not a reference into it.
        std::shared_ptr<TweenCore> t = mTweens[i];
        if (t->dead() || t->nested() || t->createdFrame >= time.frameCount) continue;
        if (!t->TargetsAlive()) {
            t->Kill();
            continue;
        }
        try {
            t->Advance(t->unscaled ? time.unscaledDeltaTime : time.deltaTime);
        } catch (const std::exception& e) {
            Log::Error("a tween callback threw and the tween was stopped: {}", e.what());
            t->Kill();
        } catch (...) {
            Log::Error("a tween callback threw a non-standard exception and the tween was stopped");
            t->Kill();
        }
    }
    Compact();
}

void TweenSystem::Compact() {
    // No callback runs here, so dead tweens can drop theirs.
    size_t before = mTweens.size();
    std::erase_if(mTweens, [](const std::shared_ptr<TweenCore>& t) {
        // Tested first, so that a tween now inside a sequence leaves the list with its callbacks
        // intact.
        if (t->nested()) return true;  // its sequence drives it now
        if (!t->dead()) return false;
        t->ReleaseCallbacks();
        return true;
    });
    if (mTweens.size() != before) SweepIndex();
}

void TweenSystem::SweepIndex() {
    for (auto it = mByTarget.begin(); it != mByTarget.end();) {
        std::erase_if(it->second, [](const std::weak_ptr<TweenCore>& w) {
            auto t = w.lock();
            // A nested tween is judged by its outermost sequence, so its entry stays as long as
            // that sequence can still play.
            return !t || t->Root()->dead();
        });
        it = it->second.empty() ? mByTarget.erase(it) : std::next(it);
    }
}

std::vector<std::shared_ptr<TweenCore>> TweenSystem::Matching(const Object* target) const {
    std::vector<std::shared_ptr<TweenCore>> out;
    if (!target) {
        for (const auto& t : mTweens)
            if (!t->dead() && !t->nested()) out.push_back(t);
        return out;
    }
    auto it = mByTarget.find(target->GetInstanceID());
    if (it == mByTarget.end()) return out;
    for (const auto& w : it->second) {
        auto t = w.lock();
        if (!t) continue;
        // A sequence with three tweens on one target has three entries leading to the same root;
        // the find below adds it once.
        auto root = t->Root();
        // The Involves check also drops entries of a target that died before the sweep.
        if (root->dead() || !root->Involves(target)) continue;
        if (std::find(out.begin(), out.end(), root) == out.end()) out.push_back(root);
    }
    return out;
}

int TweenSystem::Kill(const Object* target, bool complete) {
    // Matching reads null as every tween, so without this return a null target would stop them
    // all.
    if (!target) return 0;
    // The list is a snapshot of strong pointers, so callbacks run by Complete may add or stop
    // tweens without disturbing the loop.
    auto list = Matching(target);
    for (auto& t : list) {
        if (complete) t->Complete();
        t->Kill();
    }
    return static_cast<int>(list.size());
}

int TweenSystem::Complete(const Object* target) {
    if (!target) return 0;
    auto list = Matching(target);
    for (auto& t : list) t->Complete();
    return static_cast<int>(list.size());
}

int TweenSystem::KillAll(bool complete) {
    auto list = Matching(nullptr);
    for (auto& t : list) {
        if (complete) t->Complete();
        t->Kill();
    }
    return static_cast<int>(list.size());
}

bool TweenSystem::IsTweening(const Object* target) const { return target && !Matching(target).empty(); }

int TweenSystem::activeCount() const {
    return static_cast<int>(std::count_if(mTweens.begin(), mTweens.end(),
                                          [](const auto& t) { return !t->dead() && !t->nested(); }));
}

}  // namespace engine
