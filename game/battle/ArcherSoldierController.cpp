/*
 * Adds arrow shots on a timer to the base soldier. Each update runs the base first, then, while
 * attacking, checks the timer and the target, creates an arrow at the spawner and hands it the
 * target to fly to.
 */
#include "game/battle/ArcherSoldierController.h"

#include "engine/assets/Fields.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/battle/Arrow.h"
#include "game/battle/SkillManager.h"

namespace zorby {

void ArcherSoldierController::DeclareFields(engine::FieldTable& t) {
    SoldierController::DeclareFields(t);
    t.Field("effectBoomPrefab", &ArcherSoldierController::effectBoomPrefab)
        .Field("arrowFlyPrefab", &ArcherSoldierController::arrowFlyPrefab)
        .Field("arrowSpawner", &ArcherSoldierController::arrowSpawner);
}

void ArcherSoldierController::OnStart() {
    SoldierController::OnStart();
    // Counts from the start, so the first shot is not due until a full attackSpeed has passed.
    mLastUpdateTime = engine::Time::realtimeSinceStartup();
}

void ArcherSoldierController::OnUpdate() {
    SoldierController::OnUpdate();
    if (!IsAttacking) return;
    const float now = engine::Time::realtimeSinceStartup();
    // A running skill leaves the timer untouched, so an overdue shot goes off once the skill ends.
    if (!(now - mLastUpdateTime > mData.attackSpeed) || !mSkillMgr || mSkillMgr->IsLaunchingSkill()) return;
    // Restarted before the target check: with no valid target this shot is dropped, and the next
    // try comes an interval later.
    mLastUpdateTime = now;
    SoldierController* target = CurTarget();
    if (!target || !target->IsNormalState() || !arrowFlyPrefab) return;
    engine::GameObject* go = engine::Instantiate(arrowFlyPrefab);
    if (!go) return;
    // Without a spawner the arrow starts at the unit's own position.
    engine::Transform* from = arrowSpawner ? arrowSpawner.get() : transform();
    go->transform()->SetPositionAndRotation(from->position(), from->rotation());
    if (auto* arrow = go->GetComponent<Arrow>())
        arrow->FlyToTarget(target, mData.arrowFlyHeight, effectBoomPrefab ? effectBoomPrefab->root() : nullptr);
}

engine::Vector3 ArcherSoldierController::GetBulletSpawnPos() {
    return arrowSpawner ? arrowSpawner->position() : SoldierController::GetBulletSpawnPos();
}

void ArcherSoldierController::SoldierDestroy() {
    SoldierController::SoldierDestroy();
    effectBoomPrefab.reset();
    arrowFlyPrefab.reset();
}

}  // namespace zorby
