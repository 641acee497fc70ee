#pragma once
// The gold a killed enemy drops, floating up from where it fell: shown, held, faded out, and
// handed back to the object pool for the next kill.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/tween/Tween.h"

namespace engine {
class CanvasGroup;
class FieldTable;
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace zorby {

class TweenCanvasAlpha;

class BattleShowGoldController : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "BattleShowGoldController";
    static constexpr const char* kPrefabPath = "Prefabs/UI/ShowGold";
    static constexpr float kRise = 50.0f;     // units the pop-up climbs
    static constexpr float kRiseTime = 1.0f;
    static constexpr float kFadeInTime = 0.1f;
    static void DeclareFields(engine::FieldTable& t);

    engine::Ref<engine::Text> goldNum;
    engine::Ref<TweenCanvasAlpha> tweenalpha;  // the fade-out
    engine::Ref<engine::RectTransform> groupRect;

    // A pooled copy of `prefab` (the root of kPrefabPath) under `parent`, showing `gold` at
    // the point `canvasPos` of the parent's rectangle; null (logged) for a bad template.
    static BattleShowGoldController* Show(const engine::GameObject* prefab, engine::Transform* parent,
                                          engine::Vector3 canvasPos, int gold);
    void SetGoldInfo(int gold, engine::Vector3 canvasPos);
    // Still on screen.
    bool IsUpdate() const { return mIsUpdate; }

    void Update() override;
    void OnDisable() override;

private:
    float mDuring = 0.3f;
    float mShowTime = 0.7f;
    bool mIsUpdate = false;
    float mLastUpdateTime = 0.0f;
    engine::Tween mRise;
    engine::Tween mFadeIn;
};

}  // namespace zorby
