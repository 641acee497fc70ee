#pragma once
// Handles to tweens and sequences. A handle shares the tween with the engine's tween system
// and reads as inactive once the tween has ended, was killed, or lost its target; holding a
// handle never keeps a tween playing.
//
//     Tween t = Tweens::LocalMoveY(node, 2.0f, 0.5f).SetEase(Ease::InOutQuad).OnComplete([this] { Land(); });
//     Sequence s = Sequence::Create();
//     s.Append(Tweens::Scale(icon, 1.1f, 0.1f)).Join(fade).Append(Tweens::Scale(icon, 1.0f, 0.05f));
//     s.SetLoops(-1, LoopType::Yoyo);
//     t.Kill();  // or t.Kill(true) to land on the end value first
//
// A tween or sequence made during a frame starts counting in the next frame's tween tick.
// Settings belong in the frame the tween is made; the callbacks may be set any time. A tween
// placed in a sequence plays on the sequence's clock; the sequence's own ease (linear unless
// set) bends its whole timeline, and its callbacks run on forward passes only.
#include <functional>
#include <memory>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenCore.h"

namespace engine {

class Object;
class SequenceCore;

// The controls tweens and sequences share; the setters return the handle for chaining and do
// nothing on an empty handle.
template <class Self>
class TweenControls {
public:
    Self& SetEase(Ease ease);
    Self& SetEase(EaseFunction curve);
    // Seconds to wait before the first cycle.
    Self& SetDelay(float seconds);
    // `count` cycles (-1 endless, 0 and 1 play once); each restarts or plays back (yoyo).
    Self& SetLoops(int count, LoopType type = LoopType::Restart);
    // Real time instead of game time: keeps running under timeScale 0.
    Self& SetUnscaled(bool unscaled = true);
    Self& OnStart(std::function<void()> callback);
    Self& OnUpdate(std::function<void()> callback);
    Self& OnStepComplete(std::function<void()> callback);
    Self& OnComplete(std::function<void()> callback);

    // Stops for good without callbacks; with `complete`, lands on the end value first.
    void Kill(bool complete = false);
    // Lands on the end value now (the end of the current cycle when endless) and completes.
    void Complete();
    // Still playing or waiting for its delay.
    bool IsActive() const;
    // Length of one cycle, seconds.
    float Duration() const;
    // Seconds played, the delay included.
    float Elapsed() const;
    explicit operator bool() const { return mCore != nullptr; }
    const std::shared_ptr<TweenCore>& core() const { return mCore; }

protected:
    TweenControls() = default;
    explicit TweenControls(std::shared_ptr<TweenCore> core) : mCore(std::move(core)) {}
    Self& self() { return static_cast<Self&>(*this); }
    // Timing may not change once it moves or sits in a sequence.
    bool Settable(const char* what) const;
    Self& SetCallback(std::function<void()> TweenCore::*member, std::function<void()> callback);
    std::shared_ptr<TweenCore> mCore;
};

// One animated value (see Tweens.h for the ways to make one).
class Tween : public TweenControls<Tween> {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenCore> core) : TweenControls(std::move(core)) {}
    // The end value counts from the start value: move by, turn by, fade by.
    Tween& SetRelative(bool relative = true);
};

// Tweens, intervals and callbacks on one timeline, played as one tween. Tweens placed in it
// belong to it: they play only through it and die with it.
class Sequence : public TweenControls<Sequence> {
public:
    Sequence() = default;
    // A new empty sequence in the current engine.
    static Sequence Create();

    // After everything placed so far.
    Sequence& Append(const Tween& tween);
    // At the same time as the tween placed last.
    Sequence& Join(const Tween& tween);
    // At `seconds` from the sequence's start.
    Sequence& Insert(float seconds, const Tween& tween);
    // Before everything, which moves back by the tween's length.
    Sequence& Prepend(const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float seconds, std::function<void()> callback);
    // Dies quietly with `target` as well (it always dies with the targets of its tweens).
    Sequence& SetTarget(Object* target);

    operator Tween() const { return Tween(mCore); }

private:
    explicit Sequence(std::shared_ptr<TweenCore> core) : TweenControls(std::move(core)) {}
    SequenceCore* seq() const;
};

extern template class TweenControls<Tween>;
extern template class TweenControls<Sequence>;

}  // namespace engine
