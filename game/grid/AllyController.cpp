#include "game/grid/AllyController.h"

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "fmt/format.h"
#include "game/core/Utils.h"
#include "game/data/TableRecords.h"
#include "game/grid/BattleController.h"

namespace zorby {

using engine::Vector3;

namespace {

struct Slot {
    signed char x, z;
};

// Figure layouts by stack size (index = count - 1); x and z are in cell space.
const std::vector<Slot> kLayouts[AllyController::kMaxFigures] = {
    {{0, 0}},
    {{-1, 0}, {1, 0}},
    {{-1, 1}, {0, -1}, {1, 1}},
    {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}},
    {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, 0}},
    {{-1, -1}, {1, -1}, {0, 1}, {0, -1}, {-1, 1}, {1, 1}},
    {{-1, -1}, {1, -1}, {0, 1}, {0, -1}, {-1, 1}, {1, 1}, {0, 0}},
    {{-1, -1}, {1, -1}, {0, 1}, {0, -1}, {-1, 1}, {1, 1}, {-1, 0}, {1, 0}},
    {{-1, -1}, {1, -1}, {0, 1}, {0, -1}, {-1, 1}, {1, 1}, {-1, 0}, {1, 0}, {0, 0}},
};

}  // namespace

bool AllyController::FormationSlot(int count, int i, float& x, float& z) {
    if (count < 1 || count > kMaxFigures || i < 0 || i >= count) return false;
    x = kLayouts[count - 1][i].x;
    z = kLayouts[count - 1][i].z;
    return true;
}

void AllyController::Awake() {
    transform()->set_localRotation(transform()->localRotation() * engine::Quaternion::Euler({0.0f, -90.0f, 0.0f}));
}

void AllyController::InitData(int grid3dIndex, int gridIndex, Vector3 pos, BattleController* battle) {
    mGrid3dIndex = grid3dIndex;
    mGridIndex = gridIndex;
    mOriginalPos = pos;
    mBattle = battle;
    transform()->set_position(pos);
}

bool AllyController::SetAllyInfo(const brisko::KnightArmyDefine& row) {
    mCanMerge = row.LevelUpId > 0;
    mSoldierID = row.ID;
    mArmyNum = row.ArmyNum;
    mRecycleGold = row.RecycleMoney;
    mQualityLv = row.QualityLv;

    mSoldierPrefab = engine::Resources::LoadPrefab(fmt::format("Prefabs/Character/{0}", row.ModelPrefab));
    mTmpGoArray.assign(mArmyNum > 0 ? mArmyNum : 0, nullptr);
    bool placed = false;
    for (auto& slot : mTmpGoArray) {
        // A missing template is logged by the helper; the slot stays empty.
        engine::GameObject* go =
            brisko::Utils::CreateGameObject(mSoldierPrefab ? mSoldierPrefab->root() : nullptr, transform());
        if (!go) continue;
        go->transform()->set_localPosition(mSoldierPos);
        go->transform()->set_localScale({row.ScaleNum, row.ScaleNum, row.ScaleNum});
        slot = go;
        placed = true;
    }
    SetAllyFormation();
    return placed;
}

void AllyController::SetAllyFormation() {
    const int count = static_cast<int>(mTmpGoArray.size());
    float x = 0, z = 0;
    if (!FormationSlot(count, 0, x, z)) {
        engine::Log::Error("allyController SetAllyFormation go Array index is error switch default");
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (!mTmpGoArray[i]) continue;
        FormationSlot(count, i, x, z);
        mTmpGoArray[i]->transform()->set_localPosition({x, mHeightY, z});
    }
}

void AllyController::ResetStack() {
    mSoldierID = 0;
    mArmyNum = 0;
    mCanMerge = false;
    mRecycleGold = 0;
    mQualityLv = 0;
}

void AllyController::ClearSoldier() {
    for (auto& go : mTmpGoArray)
        if (go) engine::Object::Destroy(go.get());
    mTmpGoArray.clear();
    ResetStack();
}

void AllyController::Clear() {
    if (mGrid3dIndex < 0) {
        engine::Object::Destroy(gameObject());
        return;
    }
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    ResetStack();
    for (int i = transform()->childCount() - 1; i >= 0; --i)
        engine::Object::Destroy(transform()->GetChild(i)->gameObject());
    mTmpGoArray.clear();
}

void AllyController::AllyDestroy() {
    mSoldierPrefab.reset();
    mBattle = nullptr;
    for (auto& go : mTmpGoArray)
        if (go) engine::Object::Destroy(go.get());
    mTmpGoArray.clear();
    engine::Object::Destroy(gameObject());
}

}  // namespace zorby
