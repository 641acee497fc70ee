#pragma once
// The engine service that owns and ticks every top-level tween and sequence, once per frame
// in the Animate phase.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class Object;
class TweenCore;

class TweenSystem final : public EngineService {
public:
    explicit TweenSystem(Engine& engine);
    ~TweenSystem() override;

    void OnPhase(FramePhase phase) override;
    // Takes a new tween; it first advances in the next frame's tick. `target` is the object
    // it animates, if any.
    void Add(const std::shared_ptr<TweenCore>& tween, const Object* target = nullptr);
    // Files `tween` under `target` for Kill and IsTweening.
    void Index(const Object* target, const std::shared_ptr<TweenCore>& tween);
    // Every live tween that animates `target` (a sequence counts when any tween in it does);
    // returns how many were stopped.
    int Kill(const Object* target, bool complete = false);
    int Complete(const Object* target);
    int KillAll(bool complete = false);
    bool IsTweening(const Object* target) const;
    // Live top-level tweens and sequences.
    int activeCount() const;

private:
    // The live top-level tweens that animate `target` (every live one for null).
    std::vector<std::shared_ptr<TweenCore>> Matching(const Object* target) const;
    void Compact();
    void SweepIndex();

    Engine& mEngine;
    std::vector<std::shared_ptr<TweenCore>> mTweens;
    // By the target's instance id (never reused, unlike an address). A tween inside a
    // sequence stays filed under its own target and is found through its sequence.
    std::unordered_map<int, std::vector<std::weak_ptr<TweenCore>>> mByTarget;
};

}  // namespace engine
