#pragma once
// The home panel of the main menu: the fight and settings buttons, the gold bar and button
// over the farm's warehouse, and the row of five level markers showing the block of levels
// that holds the next one. Opening it pays the rewards of the gold and box levels completed
// since the last payment and flies them to the gold display and the box button.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/tween/Tween.h"
#include "game/menu/LevelRewards.h"

namespace engine {
class Button;
class FieldTable;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace zorby {

class FlyIconAnim;
class LevelInfoItem;

class MainMenuHomeContrl : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "MainMenuHomeContrl";
    static constexpr const char* kPrefabPath = "Prefabs/UI/MainMenuHome";
    static constexpr int kMarkers = 5;
    static constexpr float kPlaneDistance = 5.0f;  // in front of the main camera
    static constexpr float kWigglePause = 5.0f;
    static void DeclareFields(engine::FieldTable& t);

    engine::Ref<engine::Button> btnFight, btnSetting;
    engine::Ref<engine::Transform> lvInfoParent;      // holds the markers
    engine::Ref<engine::RectTransform> mSliderTrans;  // the gold bar over the warehouse
    engine::Ref<engine::Button> mBtn;                 // the warehouse button on that bar
    engine::Ref<FlyIconAnim> flyIconAnim;             // coins flying to the gold display
    engine::Ref<engine::Transform> boxEndPos;         // where the box button sits
    engine::Ref<engine::Text> goldText;               // a gold display of the panel's own, if any
    engine::Ref<engine::Transform> goldIcon;          // the coin that wiggles on the warehouse bar

    // Creation: the flight handler, the canvas in front of the main camera, the warehouse bar
    // over the warehouse of the player's level, the coin's wiggle.
    void Awake() override;
    // First shown: the buttons, the gold, the level row (and the rewards it pays).
    void Start() override;
    void OnDestroy() override;

    // The markers, left to right.
    const std::vector<engine::Ref<LevelInfoItem>>& markers() const { return mMarkers; }
    // What the last build of the row paid.
    const std::vector<LevelReward>& paid() const { return mPaid; }

    // GOLD_LEVEL_FLY_ICON: coins rise at `from` and fly to the gold display; when they land the
    // gold shown catches up (REFRESH_MAINMENU_GOLD) and `landed` runs. The gold itself has been
    // paid already.
    void OnGoldLevelFlyIcon(int64_t gold, engine::Vector3 from, std::function<void()> landed);

private:
    void PlaceWarehouseBar();
    void StartWiggle();
    void RefreshGold();
    void BuildLevelRow();
    // Flies what the row's build paid: the gold in one flight (from the marker of the latest
    // gold level in the row, else from the row), each box shown in the row from its marker.
    void FlyRewards();
    LevelInfoItem* MarkerOf(int level) const;

    std::vector<engine::Ref<LevelInfoItem>> mMarkers;
    std::vector<LevelReward> mPaid;
    std::vector<std::function<void()>> mLanded;  // of the flight under way
    engine::Sequence mWiggle;
    bool mSubscribed = false;
};

}  // namespace zorby
