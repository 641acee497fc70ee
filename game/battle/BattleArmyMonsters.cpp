// Monsters summoned by skills: where they appear, how many, who they belong to, and their end
// when the last unit that summoned them dies.
#include <algorithm>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "fmt/format.h"
#include "game/battle/BattleArmy.h"
#include "game/battle/MonsterController.h"
#include "game/core/Utils.h"
#include "game/data/DataManager.h"
#include "game/data/TableRecords.h"

namespace zorby {

using engine::Vector3;

namespace {

// Takes out the entries that compare equal to null, so the loops that follow can use each
// remaining one without a check.
void DropGone(std::vector<engine::Ref<MonsterController>>& monsters) {
    monsters.erase(std::remove(monsters.begin(), monsters.end(), nullptr), monsters.end());
}

}  // namespace

void BattleArmy::CallMonster(int64_t monsterID, int fatherInstanceID, SoldierData& fatherData, Vector3 masterPos) {
    if (monsterID <= 0) return;
    // The list is made on the first summon that gets this far. SpawnOneMonster appends to it
    // without a check, and RemoveMonsterSlave takes a missing list to mean there are no monsters.
    if (!mMonsterSoldiers) mMonsterSoldiers = std::make_unique<std::vector<engine::Ref<MonsterController>>>();
    DropGone(*mMonsterSoldiers);
    const brisko::CallMonsterDefine* row = brisko::DataManager::Instance().GetCallMonsterByID(monsterID);
    if (!row) {
        engine::Log::Error("BattleArmy CallMonster {}: no CallMonsterDefine row; nothing is summoned", monsterID);
        return;
    }
    // A shared monster: a further summoner of the same kind of unit joins the one already out.
    if (row->CallType > 0 && row->CallCount == 1) {
        // A flag rather than an early return, so that every matching monster learns of the new
        // summoner before the call ends.
        bool joined = false;
        for (auto& m : *mMonsterSoldiers) {
            if (m->FatherID() != fatherData.soldierID || m->IsEnemy() != fatherData.isEnemy) continue;
            m->AddFatherInstanceID(fatherInstanceID);
            joined = true;
        }
        if (joined) return;
    }
    const std::string path = fmt::format(fmt::runtime(kMonsterPath), row->ModelPrefab);
    auto prefab = engine::Resources::LoadPrefab(path);
    if (!prefab || !prefab->root()) {
        engine::Log::Error("BattleArmy CallMonster {}: no template at {}; nothing is summoned", monsterID, path);
        return;
    }
    // Worked out once per call: all CallCount monsters share this centre, and only the scatter in
    // SpawnOneMonster sets them apart. A count of 0 summons nothing.
    const Vector3 at = CalculateMonsterPos(*row, masterPos, fatherData.kind, fatherData.isEnemy);
    for (int i = 0; i < row->CallCount; ++i)
        SpawnOneMonster(at, *row, prefab->root(), fatherData.isEnemy, fatherData.soldierID, fatherInstanceID);
}

// With a stand type above 0 the monster appears at the average position of the living units of the
// summoner's kind on its side, plus the row's offset. Units at x 2, 4 and 9 give 5, and an offset
// of 1 makes it 6. Otherwise the summoner's own position is returned and the offset is not
// applied.
Vector3 BattleArmy::CalculateMonsterPos(const brisko::CallMonsterDefine& row, Vector3 pos, SoldierKindType kind,
                                        bool isEnemy) const {
    if (row.MonsterStandType <= 0) return pos;
    Vector3 sum;
    int n = 0;
    for (const auto& u : GetSelfSideList(isEnemy)) {
        if (!u || u->IsDead || u->sData().kind != kind) continue;
        sum = sum + u->transform()->position();
        ++n;
    }
    // With no unit counted the division is skipped, and the zero vector leads to the fallback on
    // the given position.
    Vector3 at = n > 0 ? sum / static_cast<float>(n) : Vector3::zero();
    if (brisko::Utils::IsEmpty(at)) at = pos;
    // Numbers after the third are ignored. An empty list means no offset and is not an error; one
    // or two numbers are logged.
    if (row.CallOffsetPos.size() >= 3) {
        at = at + Vector3(row.CallOffsetPos[0], row.CallOffsetPos[1], row.CallOffsetPos[2]);
    } else if (!row.CallOffsetPos.empty()) {
        engine::Log::Error("CallMonsterDefine {} CallOffsetPos needs three numbers; no offset", row.ID);
    }
    return at;
}

void BattleArmy::SpawnOneMonster(Vector3 pos, const brisko::CallMonsterDefine& row, const engine::GameObject* prefab,
                                 bool isEnemy, int64_t fatherID, int fatherInstanceID) {
    engine::GameObject* go = engine::Instantiate(prefab);
    if (!go) return;
    const float r = row.CallRadius;
    // x and z are drawn separately, so the area is a square: a radius of 2 around x 10 gives 8 to
    // 12. The height stays as it was. pos is a copy, so the next monster scatters from the same
    // centre again.
    if (r > 0.0f) {
        pos.x += engine::Random::Range(-r, r);
        pos.z += engine::Random::Range(-r, r);
    }
    engine::Transform* t = go->transform();
    t->set_position(pos);
    t->set_rotation(engine::Quaternion::Euler(0.0f, isEnemy ? 90.0f : -90.0f, 0.0f));
    t->set_localScale(Vector3(row.ScaleNum, row.ScaleNum, row.ScaleNum));
    if (auto* monster = go->GetComponent<MonsterController>()) {
        // Data comes first, then the summoner and life time, then the lists; EnableSoldier is
        // last, so a monster that joins a running fight is already set up and listed.
        monster->InitData(SoldierData::MonsterArmyData(row, isEnemy), this, false, Vector3::zero());
        monster->MonsterInfo(fatherID, fatherInstanceID, row.LiveTime, row.CallType);
        (isEnemy ? mEnemySoldiers : mKnightSoldiers).push_back(monster);
        mMonsterSoldiers->push_back(monster);
        // The side's list has just grown, so an index built from the old one no longer fits.
        IndexOf(isEnemy).Invalidate();
        // A monster that appears while the fight is on joins it at once; otherwise the fight's
        // start enables it with everybody else.
        if (mBattleStarted) monster->EnableSoldier();
    } else {
        engine::Log::Error("BattleArmy monster template {} has no MonsterController; it only stands there",
                           row.ModelPrefab);
    }
    // pos already includes the scatter, so the effect plays where this monster stands.
    if (!row.CallEffect.empty())
        brisko::Utils::PlayEffectWithName(fmt::format(fmt::runtime(kEffectPath), row.CallEffect), pos,
                                          engine::Quaternion::identity(), row.EffectDuring);
}

void BattleArmy::RemoveMonsterSlave(int64_t fatherID, int fatherInstanceID, SoldierKindType kind) {
    if (fatherID <= 0 || kind == SoldierKindType::None || !mMonsterSoldiers || mMonsterSoldiers->empty()) return;
    // A monster that dies here leaves the list itself (RemoveSoldier), so walk a copy and take
    // out by reference whatever is still there: nobody is removed twice or in its neighbour's place.
    const auto monsters = *mMonsterSoldiers;
    // Newest first. A monster for which KillByFather returns false stays listed.
    for (auto it = monsters.rbegin(); it != monsters.rend(); ++it) {
        MonsterController* m = it->get();
        if (!m || !m->KillByFather(fatherID, fatherInstanceID)) continue;
        auto& live = *mMonsterSoldiers;
        live.erase(std::remove(live.begin(), live.end(), m), live.end());
    }
}

}  // namespace zorby
