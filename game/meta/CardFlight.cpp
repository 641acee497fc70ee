/*
 * Runs two tweens on one icon: an endless spin, and a sequence that shrinks and moves it and ends
 * the spin on landing.
 */
#include "game/meta/CardFlight.h"

#include "engine/core/Transform.h"

namespace zorby {

void CardFlight::Start(engine::Transform* icon, engine::Vector3 endPos, engine::Object* owner,
                       std::function<void()> landed) {
    // Starting again replaces the flight under way, so two sets of tweens never pull at the icon.
    Stop();
    mSpin = engine::Tweens::LocalRotate(icon, engine::Vector3(0, 0, -360), kSpinTime, engine::RotateMode::Euler)
                .SetEase(engine::Ease::Linear)
                .SetLoops(-1, engine::LoopType::Restart);
    mFlight = engine::Sequence::Create();
    // Scale and move run side by side for 0.8 s, which leaves time for two full turns of 0.4 s.
    // The completion callback uses this object, so it has to stay in place until the flight ends
    // or is stopped.
    mFlight.Append(engine::Tweens::Scale(icon, 0.0f, kFlightTime))
        .Join(engine::Tweens::Move(icon, endPos, kFlightTime))
        .SetTarget(owner)
        .OnComplete([this, landed = std::move(landed)] {
            // An endless turn left running would keep a hidden icon spinning for good.
            mSpin.Kill();
            if (landed) landed();
        });
}

void CardFlight::Stop() {
    mSpin.Kill();
    mFlight.Kill();
}

}  // namespace zorby
