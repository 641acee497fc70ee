#pragma once
// The battle scene's controller. Grid side: lays out the 5 × 5 formation cells and their
// tiles on the ground, the recycle strip beyond the last row, fills the cells from the
// player's record, and maps positions to cells and back. Drag side: picks stacks up, merges,
// swaps, moves and sells them, places bought soldiers and keeps the merge hints current.
// Battle side: sets the level up from its stage, runs the fight from the fight button to the
// result, and hands the scene over to the next level.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/routine/Routine.h"
#include "game/battle/BattleArmy.h"

namespace engine {
class AsyncOperation;
class FieldTable;
class GameObject;
class Prefab;
class ResourceRequest;
class Transform;
}  // namespace engine

namespace brisko {
struct BattleStageDefine;
struct KnightArmyDefine;
}  // namespace brisko

namespace zorby {

class AllyController;
class FormationBgController;

// A result waiting to be announced.
enum class BattleEnd { None = 0, Win = 1, Lost = 2 };

class BattleController : public BattleArmy {
public:
    static constexpr const char* kTypeName = "BattleController";
    static void DeclareFields(engine::FieldTable& t);

    static constexpr float mKnightGridScaleSize = 4.0f;  // pitch of the player grid
    static constexpr float mEnemyGridScaleSize = 1.8f;   // pitch of the enemy formation
    static constexpr float mSoldierY = 10.0f;            // height the downward rays start at
    static constexpr float mGridBgSep = 0.5f;            // background spacing value
    static constexpr float kTileSize = 3.75f;            // side of a tile, also the strip width
    static constexpr float kTileMinY = 0.4f;             // tiles never sink below this height
    static constexpr float kPointerRayLength = 1000.0f;  // reach of a ray through the pointer
    static constexpr const char* kFormationBgPath = "Prefabs/Model/FormationBg";
    static constexpr const char* kRecycleBgPath = "Prefabs/Model/RecycleBg";
    static constexpr int kTopQualityLv = 5;           // stacks the merge guide no longer points at
    static constexpr int kGridUnlockStageType = 3;    // stages that queue grid cells for unlocking

    engine::Ref<engine::Transform> knightSpawn;       // parent of the cells
    engine::Ref<engine::Transform> knightCellBgTran;  // parent of tiles and strip; x of row 0
    int mGridSize = 0;                                // side of the grid
    engine::Vector3 mGridStartPos;                    // centre of cell 0 at ray height
    std::vector<engine::Ref<AllyController>> mAllyCells;               // by cell index
    std::vector<engine::Ref<FormationBgController>> mKnightGridBgs;    // by cell index; may be empty
    std::shared_ptr<engine::Prefab> mFormationBgPrefab;
    engine::Ref<engine::GameObject> mRecycleArea;     // the strip, or none

    // ---- drag state ----
    engine::Ref<AllyController> mDragAlly;  // the 3D stack being dragged: a grid or temporary cell
    bool IsDragUIFromBegin = false;         // the drag started on a camp entry
    bool closeMergeTouch = false;           // a fight is on: drags pan the camera, no editing
    float mCampHeight = 0.0f;               // screen y of the open camp panel's top edge, else 0
    float mDragSpeed = 0.05f;               // camera pan per pixel
    std::map<int, engine::Ref<engine::GameObject>> mMergeEffects;  // merge hints by cell
    std::shared_ptr<engine::Prefab> mPrefabEffect_PromptMerge, mPrefabEffect_LevelUp, mPrefabEffect_Create;

    // ---- battle state ----
    static constexpr float kWalkOutGroupGap = 0.3f;  // seconds between two groups leaving the castle
    // Game seconds the march may still take once the last group has left; an enemy not in
    // line by then is left where it is and the team skills start.
    static constexpr float kMarchTimeLimit = 10.0f;
    static constexpr const char* kNoSoldierTip = "no soldier for battle";
    float mCheckEndGameTime = 0.0f;        // real time at which the fight ended
    BattleEnd mEndFlag = BattleEnd::None;  // a result waiting to be announced
    bool CheckEnemyReady = false;          // waiting for the marching enemies to stand in line
    bool IsAllEnemyStand = true;           // scratch flag of that wait
    bool IsPlayKillSound = false;          // the fight sound has started in this battle
    engine::Ref<engine::GameObject> mRunnerObject;  // the stage's runner course, when it has one

    void Awake() override;
    // The start sequence: stage record, runner course, birth points, the grid and its
    // soldiers, the enemy formation, the army sizes and the falling flags.
    void Start() override;
    // Picks up the effect templates, then the battle's checks of this frame.
    void Update() override;
    void OnDestroy() override;

    // Fixes the grid size and the start position from knightCellBgTran.
    void InitGrid();
    // Cells 0-24 under knightSpawn and a tile under each cell that has ground.
    void CreateKnightFormationBg();
    // The hidden recycle strip one pitch beyond the last row; none without ground there.
    void CreateRecycleArea();
    // Fills every cell whose record holds a soldier.
    void LoadKnightFormation();

    // Ground point under cell `index`, or (0, 0, 0) when nothing is below it.
    engine::Vector3 GridIndexToPosition(int index) const;
    // Nearest cell of a point inside the grid (halves round to even); callers check the bounds.
    int PositionToGridIndex(engine::Vector3 p) const;
    // Whether the point lies within the grid rectangle (inclusive), ignoring height.
    bool PosInGrid(engine::Vector3 p) const;
    // Whether the point lies on the recycle strip (inclusive); false without a strip.
    bool PosInRecycleGrid(engine::Vector3 p) const;
    // The cell under a world point: -1 outside the grid rectangle or off the index range.
    int GridIndexAt(engine::Vector3 p) const;
    // Ground point under a screen position, seen from the main camera (at most 1000 units,
    // Ground layer only); false without a camera or a hit.
    bool ScreenToGround(engine::Vector3 screen, engine::Vector3& hit) const;
    // Fills cell `index` with `row`.
    bool PlaceSoldier(int index, const brisko::KnightArmyDefine& row);
    // The cell component at `index`, or none off the grid.
    AllyController* GetAllyCell(int index) const;
    // World position of a cell object; zero off the grid.
    engine::Vector3 GetAllyCellPosition(int index) const;
    // World position of the recycle strip; zero without one.
    engine::Vector3 GetRecyclePos() const;
    engine::Vector3 GetFirstKnightPos() const override;
    engine::Vector3 GetEndKnightPos() const override;

    // Rebuilds every cell from the record.
    void RefreshKnightCell();
    // Locked or free look for every tile not showing "+" or a level.
    void RecoverAllCell();
    // Removes the tiles (the battle begins).
    void DestroyCellBg();

    // ---- grid unlocking ----
    // Marks the next queued cell "+" when it is empty.
    void OnShowCanUnlockGrid(int index);
    // With nothing queued, shows the level of the next grid-unlock stage on its first cell.
    void OnFindNextUnlockGrid();
    // The freshly unlocked tile looks free and sparkles; then the next hint.
    void PlayUnlockGridFx(int index);
    // The tile of a cell, or none off the grid or without ground.
    FormationBgController* GetCellBg(int index) const;

    // ---- drag callbacks (screen positions; the delta callback gets the movement) ----
    void OnDragStart(engine::Vector3 screen);
    void OnDraging(engine::Vector3 screen);
    void OnDeltaDraging(engine::Vector3 delta);
    void OnDragEnd(engine::Vector3 screen);

    // ---- event handlers ----
    // Places a bought or arriving soldier into a cell the sender chose empty.
    void BuySoldier(int64_t soldierID, int cellIndex);
    // Points the merge guide at the first pair of equal stacks.
    void CheckMergeSolider();
    void RecordCampPanelHeight(float height) { mCampHeight = height; }
    void CloseCamp() { mCampHeight = 0.0f; }
    // Shows the merge hints over every stack that has a partner, or removes them all.
    void ShowMergeEffect(bool show);

    // Marks the partners of the picked-up stack and clears every other hint.
    void ShowCanMergeCell(int64_t soldierID, int dragIndex);
    void DestroyAllEffect();
    // Any cell other than `index` holding `soldierID`, or none.
    AllyController* FindSameAllyInCell(int64_t soldierID, int index) const;
    // Whether two stacks below the top star level could merge.
    bool CheckMergeGuide() const;

    // ---- battle flow ----
    // Places "Prefabs/Runner/{RunObstacle}" at the stage's RunObstaclePos; a stage without a
    // course is logged and the level goes on.
    void LoadRunnerObject(const brisko::BattleStageDefine& stage);
    // The stage's birth points ("x;y;z" each) into mEnemyBornPos; bad entries are logged and skipped.
    void ParseEnemyBornPos(const brisko::BattleStageDefine& stage);
    // The fight button: refused with a tip without own units, else the grid goes and the march-out follows.
    void BeginBattle();
    // With true: the march-out from the castle, or straight to the camera approach.
    void AfterVSBeginBattle(bool show);
    // The camera has reached the battle view: every unit fights.
    void Fight();
    void EndGame(bool win);
    // The result has been paid: the scene is emptied and the next level's scene loads.
    void DestroyBattle();
    void PlayKillSound();
    // The enemies march out of their castle (the stage has a team-fight time and birth points).
    bool MarchesOut() const;
    // Enemies sent out of the castle so far in this march.
    int WalkedOutCount() const { return mWalkedOut; }
    // The next level's scene load once the battle is torn down.
    const std::shared_ptr<engine::AsyncOperation>& NextSceneLoad() const { return mNextScene; }

    // A soldier id drawn by the stage's drop rates; 0 when the rates are unusable.
    static int64_t TakeOutSoldierID();
    // A soldier id of the stage's drop list chosen uniformly; 0 for an empty list.
    static int64_t RandomSoldierID();

private:
    // ---- battle flow ----
    engine::Routine WalkingOutOneByOne();
    engine::Routine CameraAfter(float seconds);
    // The three checks of every frame, in this order.
    void CheckEnemyStand();
    void CheckBattleEnd();
    void AnnounceResult();
    // The level's scene of the next level to play (the same one after a loss).
    void LoadNextLevelScene();
    // Takes the effect templates out of their finished background loads.
    void TakeEffectTemplates();

    bool mBattleBegun = false;  // the fight button was accepted
    bool mBattleOver = false;   // EndGame ran
    bool mTornDown = false;     // DestroyBattle ran
    int mWalkedOut = 0;
    float mMarchDeadline = -1.0f;  // game time the march wait gives up; negative while groups still leave
    engine::Coroutine mWalkOutRoutine, mCameraRoutine;
    std::shared_ptr<engine::AsyncOperation> mNextScene;

    // Lifts the stack, shows the strip and its partners, and tells the screen.
    void PickUp(AllyController* cell);
    // Ends a drop: the stack goes back (or away), the camp and the hints hear of it.
    void ReturnDragAlly();
    void DropOnGrid(AllyController* drag, int index);
    void DropOnRecycle(AllyController* drag);
    void HideRecycleStrip();
    // The tile position of a cell, or the cell's own position without a tile.
    engine::Vector3 CellEffectPos(int index) const;
    void MakeMergeHint(int index);
    void RemoveMergeHint(int index);
    bool OverCampPanel(engine::Vector3 screen) const { return mCampHeight > 0.0f && screen.y < mCampHeight; }
    static bool PointerOverUI(engine::Vector3 screen);

    AllyController* CreatePlacedCell(int index);
    // Nearest hit straight down from (x, mSoldierY, z).
    bool GroundBelow(float x, float z, engine::Vector3& hit) const;
    int CellCount() const { return mGridSize * mGridSize; }
    bool mSubscribed = false;
    std::shared_ptr<engine::ResourceRequest> mLoadPromptMerge, mLoadLevelUp, mLoadCreate;
};

}  // namespace zorby
