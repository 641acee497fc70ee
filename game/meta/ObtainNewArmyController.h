#pragma once
// The card that pops up with every new soldier: its icon, name and stars, and a button that
// hands the soldier to the grid cell it was bought for, or flies it into the camp.
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/tween/Tween.h"
#include "game/meta/CardFlight.h"

namespace engine {
class Animation;
class Button;
class FieldTable;
class GameObject;
class Image;
class Prefab;
class ResourceRequest;
class Text;
class Transform;
}  // namespace engine

namespace zorby {

class ObtainNewArmyController : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "ObtainNewArmyController";
    static constexpr const char* kPrefabPath = "Prefabs/UI/ObtainNewArmy";
    static constexpr const char* kPanelClip = "GetCardPanelAni";
    static constexpr float kSpinTime = CardFlight::kSpinTime;
    static constexpr float kFlightTime = CardFlight::kFlightTime;
    static void DeclareFields(engine::FieldTable& t);

    engine::Ref<engine::Button> getBtn;
    engine::Ref<engine::Button> bgBtn;  // the dimmed full-screen background
    engine::Ref<engine::Image> armyIcon;
    engine::Ref<engine::Text> armyName;
    engine::Ref<engine::Transform> starPoint;  // its children are the stars, lowest first

    // Shows the card of a soldier bought for `cellIndex` (-1: the camp, whose button is at
    // the world point `campPos`).
    void ShowArmyInfo(int64_t soldierID, int cellIndex, engine::Vector3 campPos);
    // The get button: hands the soldier on, then flies into the camp when it goes there.
    void OnGetClick();
    // The background: hands the soldier on and closes at once.
    void OnBgClick();

    int64_t soldierID() const { return mSoldierID; }
    int cellIndex() const { return mCellIndex; }
    // The icon is on its way to the camp.
    bool isFlying() const { return mFlight.active(); }
    // The shine behind the card, while it is shown.
    engine::GameObject* effect() const { return mEffect.get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Sends the soldier where it was bought for; false when this card was already claimed.
    bool Claim();
    void FlyToCamp();
    void ShowEffect();
    void DestroyEffect();
    void StopFlight();
    void Hide();

    int64_t mSoldierID = 0;
    int mCellIndex = 0;
    bool mClaimed = true;  // nothing to hand on before the first show
    engine::Vector3 endPos;
    engine::Ref<engine::Animation> mAnimation;
    engine::Ref<engine::GameObject> mEffect;
    std::shared_ptr<engine::Prefab> mEffectPrefab;
    std::shared_ptr<engine::ResourceRequest> mEffectLoad;
    engine::Sequence mEffectCall;
    CardFlight mFlight;
    bool mSubscribed = false;
};

}  // namespace zorby
