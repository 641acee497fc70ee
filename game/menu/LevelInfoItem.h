#pragma once
// One marker of the home panel's level row: the level's number on a blue (completed), red
// (next) or grey (later) plate, a castle for castle levels, and a floating tip with the reward
// a special level still holds.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/tween/Tween.h"

namespace engine {
class FieldTable;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace zorby {

class LevelInfoItem : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "LevelInfoItem";
    static constexpr const char* kPrefabPath = "Prefabs/UI/LevelItem";
    static constexpr const char* kGrayText = "6c6c6c";
    static constexpr const char* kRedText = "f2f2f2";
    static constexpr const char* kBlueText = "27292c";
    static constexpr float kCastleTipRaise = 40.0f;  // above the taller castle
    static constexpr float kBobHeight = 5.0f;
    static constexpr float kBobTime = 1.0f;  // each way
    static constexpr float kBoxFlyTime = 1.0f;
    static void DeclareFields(engine::FieldTable& t);

    enum class Look { Blue, Red, Gray };

    engine::Ref<engine::GameObject> lvbg, lvbgBlue, lvbgRed, lvbgGray;          // plain plates
    engine::Ref<engine::GameObject> castle, castleBlue, castleRed, castleGray;  // castle plates
    engine::Ref<engine::Text> displayLv;
    engine::Ref<engine::GameObject> tips;  // the floating reward tip
    engine::Ref<engine::Image> tipIcon;
    engine::Ref<engine::Transform> boxEndPos;  // where an earned box flies (set by the home panel)
    engine::Vector3 vecEnds;                   // the tip's bobbing target

    // Shows `level`: its number, plate and colour by the player's progress, and its reward tip.
    void OnInIt(int level);

    int level() const { return mLevel; }
    bool isCastle() const { return mCastle; }
    Look look() const { return mLook; }
    bool tipShown() const;
    // The atlas sprite the tip shows, or "" without one.
    std::string tipSprite() const;

    // The gold the menu has just paid for this level rises from its tip and flies to the gold
    // display (GOLD_LEVEL_FLY_ICON); the tip goes when the coins land.
    void FlyGold(int64_t gold);
    // The box the menu has just counted for this level flies from its tip to the box button.
    void FlyBox();

    void OnDestroy() override;

private:
    void SetLook(Look look);
    void InitTipInfo(int level);
    // Shows the tip with an atlas sprite and starts its bobbing; false when the sprite is not
    // in the atlas (the tip stays hidden).
    bool SetTipIcon(const std::string& sprite);
    void HideTip();

    int mLevel = 0;
    bool mCastle = false;
    Look mLook = Look::Gray;
    engine::Tween mBob, mBoxFly;
};

}  // namespace zorby
