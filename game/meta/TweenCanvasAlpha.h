#pragma once
// Fades a canvas group between two alphas along a designer curve, on real time, so a panel
// still fades while the game is paused.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/meta/AnimationCurve.h"

namespace engine {
class CanvasGroup;
class FieldTable;
}  // namespace engine

namespace zorby {

class TweenCanvasAlpha : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "TweenCanvasAlpha";
    static void DeclareFields(engine::FieldTable& t);

    float from = 1.0f;
    float to = 1.0f;
    AnimationCurve animationCurve = AnimationCurve::Linear01();
    float during = 0.0f;  // seconds; 0 never runs
    float delay = 0.0f;   // waited once, the first time it plays
    bool playOnAwake = false;
    engine::Ref<engine::CanvasGroup> canvasGroup;  // found or added when missing

    // Starts from `from` towards `to` now.
    void Play();
    // Starts from `to` back towards `from` now.
    void PlayReverse();
    // Stops and shows `from`.
    void Reset();
    bool isPlaying() const { return mDoUpdate; }

    void Awake() override;
    void Update() override;

private:
    void Begin(bool reverse);
    void SetAlpha(float a);

    bool mDoUpdate = false;
    bool mReverse = false;
    float mLastUpdateTime = 0.0f;
};

}  // namespace zorby
