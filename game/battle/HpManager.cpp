/*
 * Turns a unit's life into a fraction and passes it to the bars, at once to the top one and as a
 * glide to the middle one. Init has to come first, since until then mMaxLife is 0 and OnModifyHp
 * returns without effect.
 */
#include "game/battle/HpManager.h"

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/battle/MeshItem.h"

namespace zorby {

void HpManager::DeclareFields(engine::FieldTable& t) {
    t.Field("hpTop", &HpManager::hpTop).Field("hpMiddle", &HpManager::hpMiddle).Field("hpbottom", &HpManager::hpbottom);
}

void HpManager::Init(float maxHp) {
    mMaxLife = maxHp;
    if (maxHp <= 0.0f) engine::Log::Error("HpManager Init with a life of {}; the bar will not move", maxHp);
    for (MeshItem* bar : {hpTop.get(), hpMiddle.get(), hpbottom.get()})
        if (bar) bar->Init();
    gameObject()->SetActive(false);
}

void HpManager::OnModifyHp(int hp) {
    // Without a life to divide by there is no fraction to show.
    if (hp <= 0 || mMaxLife <= 0.0f) return;
    // 30 of 120 gives 0.25. The rate is not capped here, so hp above mMaxLife gives more than 1.
    const float rate = static_cast<float>(hp) / mMaxLife;
    if (hpTop) hpTop->SetBarRate(rate);
    if (hpMiddle) hpMiddle->StartLerping(rate);
}

}  // namespace zorby
