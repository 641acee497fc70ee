#include "game/runner/BoomController.h"

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"

namespace zorby {

void BoomController::DeclareFields(engine::FieldTable& t) {
    t.Field("boomObj", &BoomController::boomObj)
        .Field("boomRange", &BoomController::boomRange)
        .Field("colTran", &BoomController::colTran)
        .Field("boomTime", &BoomController::boomTime);
}

void BoomController::Awake() {
    RunnerObstacle::Awake();
    psList.clear();
    for (engine::ParticleSystem* ps : GetComponentsInChildren<engine::ParticleSystem>(true)) psList.emplace_back(ps);
}

void BoomController::Start() {
    if (colTran) colTran->set_localScale(engine::Vector3::zero());
}

void BoomController::OnDestroy() {
    mGrow.Kill();
    RunnerObstacle::OnDestroy();
}

// One blast per try: the soldiers that touch the bomb after the first are already in the
// blast, and restarting it would only start its growth and its particles over.
void BoomController::DoAction() {
    if (mSpent) return;
    mSpent = true;
    for (const auto& ps : psList)
        if (ps) ps->Play(false);
    if (colTran) {
        mGrow.Kill();
        mGrow = engine::Tweens::Scale(colTran.get(), static_cast<float>(boomRange), boomTime);
    }
    if (boomObj) boomObj->SetActive(false);
}

void BoomController::OnGameReset() {
    mSpent = false;
    if (boomObj && !boomObj->activeSelf()) boomObj->SetActive(true);
    mGrow.Kill();
    if (colTran) colTran->set_localScale(engine::Vector3::zero());
}

}  // namespace zorby
