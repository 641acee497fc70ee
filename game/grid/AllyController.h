#pragma once
// One formation cell (or a temporary drag cell): a stack of 1-9 identical figures of one
// soldier row, laid out by count around the cell centre.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"

namespace engine {
class GameObject;
class Prefab;
}  // namespace engine

namespace brisko {
struct KnightArmyDefine;
}

namespace zorby {

class BattleController;

class AllyController : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "AllyController";

    static constexpr float mOffsetY = 2.0f;   // lift of a picked-up cell
    static constexpr float mHeightY = 0.45f;  // local height of every figure
    static constexpr float mQuarter = 0.25f;
    static constexpr int kMaxFigures = 9;

    int Grid3dIndex() const { return mGrid3dIndex; }    // cell index; -1 for a drag cell
    int GridIndex() const { return mGridIndex; }        // camp index; -1 for a grid cell
    int64_t soldierID() const { return mSoldierID; }    // the row's ID; <= 0 is empty
    int RecycleGold() const { return mRecycleGold; }    // gold paid when sold
    bool CanMerge() const { return mCanMerge; }         // the row has a next level

    int mArmyNum = 0;                                   // figures in the stack
    engine::Vector3 mOriginalPos;                       // rest position, world space
    engine::Ref<BattleController> mBattle;              // owner
    std::vector<engine::Ref<engine::GameObject>> mTmpGoArray;  // the figures
    std::shared_ptr<engine::Prefab> mSoldierPrefab;     // figure template of the stack
    engine::Vector3 mSoldierPos{0.0f, mHeightY, 0.0f};  // local position of a lone figure

    // Turns the cell -90° about the vertical axis, so figure layouts are in cell space.
    void Awake() override;

    // Stores both indices, the rest position and the owner, and moves the cell there.
    void InitData(int grid3dIndex, int gridIndex, engine::Vector3 pos, BattleController* battle);
    // Fills the cell with `row`'s figures; does not remove earlier ones. A figure carrying a
    // battle unit becomes a switched-off knight, listed by the battle for a grid cell. True when
    // at least one figure was made.
    bool SetAllyInfo(const brisko::KnightArmyDefine& row);
    // Lays the figures out by count; other counts are logged and leave them in place.
    void SetAllyFormation();
    // Destroys the figures (their units leave the battle lists) and resets the stack; the cell
    // object stays.
    void ClearSoldier();
    // A drag cell destroys itself; a grid cell is shown again, reset and loses every child,
    // whose units are marked dead and leave the battle lists first.
    void Clear();
    // Drops template and owner and destroys figures and cell (scene teardown).
    void AllyDestroy();
    bool IsEmpty() const { return mSoldierID <= 0; }
    bool IsMyself(int index) const { return index == mGrid3dIndex; }
    // -1 for an empty cell, else the row's star level.
    int GetQualityLv() const { return IsEmpty() ? -1 : mQualityLv; }

    // ---- drag side ----
    // Lifts the cell above its rest position.
    void SelectedAlly();
    // A drag cell goes away; a grid cell returns to its rest position.
    void RecoverAlly();
    // Back to the rest position, hidden (the stack is shown in the camp panel meanwhile).
    void HideDragAlly();
    // Follows the pointer's ground point at the lifted height.
    void Moving(engine::Vector3 pos);
    // Drops `drag` on this cell: false when the two merged; true for a swap, a move, or a
    // placement handed on to the camp and the buy handler. Writes and saves the record.
    bool ExchangeAlly(AllyController* drag, bool withCamp);
    // Replaces the stack of a non-empty cell by one of `soldierID` and saves it.
    void ExchangeAllyWithUI(int64_t soldierID);
    // The other stack is the same soldier and this one has a next level.
    bool CheckMerge(const AllyController* other) const;
    // Sells the stack for its recycle gold and saves.
    void RecycleAlly();
    bool IsTempCell() const { return mGrid3dIndex < 0; }

    // Local (x, z) of figure `i` in a stack of `count`; false for a count outside 1-9.
    static bool FormationSlot(int count, int i, float& x, float& z);

private:
    void ResetStack();
    // The figure's unit (if it has one) is set up as a knight of this cell.
    void JoinBattle(engine::GameObject* figure, const brisko::KnightArmyDefine& row);
    // The figure's unit is marked dead and leaves the battle lists.
    void LeaveBattle(engine::GameObject* figure);
    // Merges `drag` into this cell as `next`; the shared tail of a merge drop.
    void MergeInto(AllyController* drag, const brisko::KnightArmyDefine& next, bool withCamp);
    void SwapWith(AllyController* drag, bool withCamp);

    int mGrid3dIndex = -1;
    int mGridIndex = -1;
    int64_t mSoldierID = 0;
    int mRecycleGold = 0;
    bool mCanMerge = false;
    int mQualityLv = 0;
};

}  // namespace zorby
