#pragma once
// The battle scene's controller, grid side: lays out the 5 × 5 formation cells and their
// tiles on the ground, the recycle strip beyond the last row, fills the cells from the
// player's record, and maps positions to cells and back.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"

namespace engine {
class FieldTable;
class GameObject;
class Prefab;
class Transform;
}  // namespace engine

namespace brisko {
struct KnightArmyDefine;
}

namespace zorby {

class AllyController;
class FormationBgController;

class BattleController : public engine::Behaviour {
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

    engine::Ref<engine::Transform> knightSpawn;       // parent of the cells
    engine::Ref<engine::Transform> knightCellBgTran;  // parent of tiles and strip; x of row 0
    int mGridSize = 0;                                // side of the grid
    engine::Vector3 mGridStartPos;                    // centre of cell 0 at ray height
    std::vector<engine::Ref<AllyController>> mAllyCells;               // by cell index
    std::vector<engine::Ref<FormationBgController>> mKnightGridBgs;    // by cell index; may be empty
    std::shared_ptr<engine::Prefab> mFormationBgPrefab;
    engine::Ref<engine::GameObject> mRecycleArea;     // the strip, or none

    void Awake() override;
    // Builds the grid: cells and tiles, the recycle strip, then the soldiers of the record.
    void Start() override;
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
    engine::Vector3 GetFirstKnightPos() const;
    engine::Vector3 GetEndKnightPos() const;

    // Rebuilds every cell from the record.
    void RefreshKnightCell();
    // Locked or free look for every tile not showing "+" or a level.
    void RecoverAllCell();
    // Removes the tiles (the battle begins).
    void DestroyCellBg();

private:
    AllyController* CreatePlacedCell(int index);
    // Nearest hit straight down from (x, mSoldierY, z).
    bool GroundBelow(float x, float z, engine::Vector3& hit) const;
    int CellCount() const { return mGridSize * mGridSize; }
    bool mSubscribed = false;
};

}  // namespace zorby
