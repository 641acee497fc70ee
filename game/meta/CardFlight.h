#pragma once
// A card's icon flying off into a button: it turns without end while it shrinks and moves to
// the end point, and the turning stops when it lands.
#include <functional>

#include "engine/core/Vector.h"
#include "engine/tween/Tweens.h"

namespace engine {
class Object;
class Transform;
}  // namespace engine

namespace zorby {

class CardFlight {
public:
    static constexpr float kSpinTime = 0.4f;    // one full turn of the flying icon
    static constexpr float kFlightTime = 0.8f;  // shrinking and moving to the end point

    // Flies `icon` to the world point `endPos`; `landed` runs once it is there. The flight
    // dies with `owner`.
    void Start(engine::Transform* icon, engine::Vector3 endPos, engine::Object* owner, std::function<void()> landed);
    void Stop();
    bool active() const { return mFlight.IsActive(); }

private:
    engine::Sequence mFlight;
    engine::Tween mSpin;
};

}  // namespace zorby
