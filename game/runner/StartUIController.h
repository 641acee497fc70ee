#pragma once
// The runner's overlay: "tap to start" before each run, and the try-again panel after the
// crowd is lost.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class Button;
class FieldTable;
class GameObject;
class Transform;
}  // namespace engine

namespace zorby {

class StartUIController : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "StartUIController";
    static constexpr float kGrowTime = 1.0f;         // the lost panel's title and button scale in
    static constexpr float kTitleDelay = 0.4f;
    static constexpr float kButtonDelay = 0.8f;
    static void DeclareFields(engine::FieldTable& t);

    engine::Ref<engine::GameObject> maskBtn;  // full-screen and transparent; any press on it starts
    engine::Ref<engine::GameObject> beginUI;  // the "tap to start" group
    engine::Ref<engine::GameObject> lostUI;   // the try-again group
    engine::Ref<engine::Button> tryAgainBtn;
    engine::Ref<engine::Transform> loseTitle;

    void OnShowTouchBeginUI();
    // A press on the mask: starts the run while the prompt is up and no run is on.
    void OnTouch();
    // A run started here and not lost yet (it may have finished).
    bool runOn() const { return mRunOn; }
    void OnGameFail();
    // The try-again button.
    void OnRetry();

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Tween mTitleGrow;
    engine::Tween mButtonGrow;
    bool mSubscribed = false;
    bool mRunOn = false;
};

}  // namespace zorby
