#pragma once
// Scales its object from one size to another on real time, once per play.
#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "engine/tween/Tween.h"

namespace engine {
class FieldTable;
}

namespace zorby {

class TweenScale : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "TweenScale";
    static void DeclareFields(engine::FieldTable& t);

    engine::Vector3 from{1, 1, 1};
    engine::Vector3 to{1, 1, 1};
    float during = 0.0f;  // seconds
    bool playOnAwake = false;
    float delay = 0.0f;   // waited once, the first time it plays

    // Grows (or shrinks) from the current scale to `to`.
    void Play();
    // Back to `from`.
    void PlayReverse();
    bool isPlaying() const { return mDoUpdate; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Begin(bool reverse);

    bool mDoUpdate = false;
    bool mReverse = false;
    bool mStarted = false;  // the scale tween of this play is running
    float mLastUpdateTime = 0.0f;
    engine::Tween mTween;
};

}  // namespace zorby
