/*
 * Shows the two army sizes on a banner driven by event bus messages. Awake subscribes the handlers
 * and hides the banner; from then on the messages store counts, show it or hide it. Counts that
 * arrive while it is hidden are kept, so the later show message needs to carry no numbers.
 */
#include "game/meta/FightVsController.h"

#include <string>

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"

namespace zorby {

using brisko::EventBus;
using F = FightVsController;

void FightVsController::DeclareFields(engine::FieldTable& t) {
    t.Field("redCount", &F::redCount).Field("blueCount", &F::blueCount);
}

namespace {

// One list serves both subscribing and unsubscribing, so the two cannot drift apart. The callable
// has to be generic, since the handlers take different parameters.
template <class Fn>
void ForEachSubscription(Fn&& fn) {
    fn(MsgType::BATTLE_INFO, &F::OnBattleInfo);
    fn(MsgType::AFTER_VS_BEGIN_BATTLE, &F::OnBattleShow);
    fn(MsgType::CAMERA_ARRIVED, &F::Hide);
}

}  // namespace

void FightVsController::Awake() {
    // Permanent: the banner is made with its scene, before the purge that follows the load.
    ForEachSubscription([this](const std::string& name, auto method) {
        EventBus::MarkPermanent(name);
        EventBus::Subscribe(name, this, method);
    });
    mSubscribed = true;
    gameObject()->SetActive(false);
}

void FightVsController::OnDestroy() {
    // Without a completed Awake there is nothing to unsubscribe.
    if (!mSubscribed) return;
    ForEachSubscription([this](const std::string& name, auto method) { EventBus::Unsubscribe(name, this, method); });
    mSubscribed = false;
}

void FightVsController::ShowVS(int enemyCount, int ownCount) {
    mEnemyCount = enemyCount;
    mOwnCount = ownCount;
    if (redCount) redCount->text = std::to_string(enemyCount);
    if (blueCount) blueCount->text = std::to_string(ownCount);
    gameObject()->SetActive(true);
}

void FightVsController::Hide() { gameObject()->SetActive(false); }

void FightVsController::OnBattleInfo(int enemyCount, int ownCount) {
    mEnemyCount = enemyCount;
    mOwnCount = ownCount;
    // Redraws only when the banner is up. Counts of 30 and 20 received while hidden appear when
    // OnBattleShow(true) passes them to ShowVS.
    if (gameObject()->activeSelf()) ShowVS(enemyCount, ownCount);
}

void FightVsController::OnBattleShow(bool show) {
    if (show)
        ShowVS(mEnemyCount, mOwnCount);
    else
        Hide();
}

}  // namespace zorby
