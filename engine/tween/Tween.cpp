/*
 * Implements the handles through which game code sets up, stops and reads tweens and sequences.
 * The shared setters forward to the TweenCore and pass over an empty or dead one. Delay, loops and
 * the relative flag go through Settable, which refuses them once the tween plays or is nested;
 * eases, the choice of clock and callbacks need only a live core. Sequence::Create makes a
 * SequenceCore and hands it to the TweenSystem, and the layout methods pass each tween's core on
 * to it, where the placement rules are applied.
 */
#include "engine/tween/Tween.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/SequenceCore.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

// Says no silently when there is nothing left to set, and with a warning when the caller is too
// late. After a true result mCore can be used unchecked.
template <class Self>
bool TweenControls<Self>::Settable(const char* what) const {
    if (!mCore || mCore->dead()) return false;
    if (mCore->touched() || mCore->nested()) {
        Log::Warning("the {} of a tween that is playing or sits in a sequence cannot change", what);
        return false;
    }
    return true;
}

template <class Self>
Self& TweenControls<Self>::SetEase(Ease ease) {
    // The null matters: EaseCurve prefers a custom function, so a curve set earlier would
    // otherwise hide the new equation.
    if (mCore && !mCore->dead()) mCore->ease = {ease, nullptr};
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetEase(EaseFunction curve) {
    if (!curve) {
        Log::Warning("an empty ease curve is ignored");
        return self();
    }
    // Keeps the equation underneath, which takes over again when ReleaseCallbacks drops the curve.
    if (mCore && !mCore->dead()) mCore->ease = {mCore->ease.ease, std::move(curve)};
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetDelay(float seconds) {
    if (!Settable("delay")) return self();
    // NaN would slip through the < 0 test alone, and an infinite delay would never run out.
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        Log::Warning("a tween delay of {}s is ignored", seconds);
        return self();
    }
    mCore->delay = seconds;
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetLoops(int count, LoopType type) {
    if (!Settable("loops")) return self();
    if (count < -1) {
        Log::Warning("{} tween loops read as endless", count);
        count = -1;
    }
    // With the clamp above, -5 becomes -1 and 0 becomes 1, so the core gets either -1 or a
    // positive count.
    mCore->loops = count == 0 ? 1 : count;
    mCore->loopType = type;
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetUnscaled(bool unscaled) {
    if (mCore && !mCore->dead()) mCore->unscaled = unscaled;
    return self();
}

// Callbacks can be set at any time; a dead tween takes none (it would only hold on to them).
template <class Self>
Self& TweenControls<Self>::SetCallback(std::function<void()> TweenCore::*member, std::function<void()> callback) {
    // `member` picks the callback slot, so the four setters below share one check. A new callback
    // replaces the earlier one.
    if (mCore && !mCore->dead()) (*mCore).*member = std::move(callback);
    return self();
}

template <class Self>
Self& TweenControls<Self>::OnStart(std::function<void()> callback) {
    return SetCallback(&TweenCore::onStart, std::move(callback));
}
template <class Self>
Self& TweenControls<Self>::OnUpdate(std::function<void()> callback) {
    return SetCallback(&TweenCore::onUpdate, std::move(callback));
}
template <class Self>
Self& TweenControls<Self>::OnStepComplete(std::function<void()> callback) {
    return SetCallback(&TweenCore::onStepComplete, std::move(callback));
}
template <class Self>
Self& TweenControls<Self>::OnComplete(std::function<void()> callback) {
    return SetCallback(&TweenCore::onComplete, std::move(callback));
}

template <class Self>
void TweenControls<Self>::Kill(bool complete) {
    if (!mCore || !mCore->IsActive()) return;  // over already, its sequence's end included
    if (mCore->nested()) {
        Log::Warning("a tween inside a sequence is stopped through its sequence");
        return;
    }
    // Complete can stop early when a callback moves the tween again, so Kill follows in either
    // case. For a sequence, Kill also marks the tweens inside as dead, which completing does not.
    if (complete) mCore->Complete();
    mCore->Kill();
}

template <class Self>
void TweenControls<Self>::Complete() {
    if (!mCore || !mCore->IsActive()) return;
    if (mCore->nested()) {
        Log::Warning("a tween inside a sequence is completed through its sequence");
        return;
    }
    mCore->Complete();
}

template <class Self>
bool TweenControls<Self>::IsActive() const {
    return mCore && mCore->IsActive();
}

template <class Self>
float TweenControls<Self>::Duration() const {
    return mCore ? static_cast<float>(mCore->duration()) : 0.0f;
}

template <class Self>
float TweenControls<Self>::Elapsed() const {
    return mCore ? static_cast<float>(mCore->position()) : 0.0f;
}

// The template bodies are only here, so a new handle type needs its own line here and an extern
// declaration in the header.
template class TweenControls<Tween>;
template class TweenControls<Sequence>;

Tween& Tween::SetRelative(bool relative) {
    if (Settable("relative flag")) mCore->SetRelative(relative);
    return *this;
}

// ---------------------------------------------------------------- sequences

Sequence Sequence::Create() {
    // Has to be owned by a shared_ptr, because placing a tween calls shared_from_this on the
    // sequence.
    auto core = std::make_shared<SequenceCore>();
    Engine::Current().GetService<TweenSystem>().Add(core);
    return Sequence(core);
}

// The cast holds because the constructor that takes a core is private and Create gives it a
// SequenceCore. Callers check mCore first.
SequenceCore* Sequence::seq() const { return static_cast<SequenceCore*>(mCore.get()); }

// The core's result is dropped: a refused tween is logged and stays outside the sequence, and the
// chain goes on.
Sequence& Sequence::Append(const Tween& tween) {
    if (mCore) seq()->Append(tween.core());
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    if (mCore) seq()->Join(tween.core());
    return *this;
}

Sequence& Sequence::Insert(float seconds, const Tween& tween) {
    if (mCore) seq()->Insert(seconds, tween.core());
    return *this;
}

Sequence& Sequence::Prepend(const Tween& tween) {
    if (mCore) seq()->Prepend(tween.core());
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (mCore) seq()->AppendInterval(seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (mCore) seq()->PrependInterval(seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (mCore) seq()->AppendCallback(std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float seconds, std::function<void()> callback) {
    if (mCore) seq()->InsertCallback(seconds, std::move(callback));
    return *this;
}

Sequence& Sequence::SetTarget(Object* target) {
    // Unlike the layout calls, this works on a playing sequence too. The core keeps the target for
    // its own checks, and the TweenSystem is told of it as well.
    if (!mCore || mCore->dead()) return *this;
    seq()->SetTarget(target);
    Engine::Current().GetService<TweenSystem>().Index(target, mCore);
    return *this;
}

}  // namespace engine
