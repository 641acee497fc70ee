/*
 * Shows an amount of gold as a pooled pop-up that fades in, rises, holds and fades out. Show takes
 * a copy from the object pool and SetGoldInfo starts all its motions and the clock. Update waits
 * for the hold and the fade-out to pass, then returns the object to the pool. Because the same
 * object is shown again and again, each start stops the earlier tweens and sets its state anew.
 */
#include "game/meta/BattleShowGoldController.h"

#include <string>

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/core/ObjectPool.h"
#include "game/meta/TweenCanvasAlpha.h"

namespace zorby {

void BattleShowGoldController::DeclareFields(engine::FieldTable& t) {
    t.Field("goldNum", &BattleShowGoldController::goldNum)
        .Field("tweenalpha", &BattleShowGoldController::tweenalpha)
        .Field("groupRect", &BattleShowGoldController::groupRect);
}

BattleShowGoldController* BattleShowGoldController::Show(const engine::GameObject* prefab, engine::Transform* parent,
                                                         engine::Vector3 canvasPos, int gold) {
    // The template is checked before the pool is asked, so a prefab without this component never
    // yields a pooled object.
    if (!prefab || !prefab->GetComponent<BattleShowGoldController>()) {
        engine::Log::Error(std::string("BattleShowGoldController: no gold pop-up template (") + kPrefabPath +
                           ") for " + std::to_string(gold) + " gold");
        return nullptr;
    }
    engine::GameObject* go =
        brisko::ObjectPool::GetObject(prefab, engine::Vector3::zero(), engine::Quaternion::identity(), parent);
    auto* ctrl = go ? go->GetComponent<BattleShowGoldController>() : nullptr;
    if (ctrl) ctrl->SetGoldInfo(gold, canvasPos);
    return ctrl;
}

void BattleShowGoldController::SetGoldInfo(int gold, engine::Vector3 canvasPos) {
    if (goldNum) goldNum->text = std::to_string(gold);
    if (groupRect) groupRect->set_anchoredPosition(engine::Vector2(canvasPos.x, canvasPos.y));
    if (tweenalpha) {
        // The fade waits out its delay only once, and a pooled pop-up plays it many times.
        tweenalpha->delay = mShowTime;
        // The delay set above keeps the number visible for the hold, after which the fade-out runs
        // for its own length, which Update needs to know.
        tweenalpha->Play();
        mDuring = tweenalpha->during;
    }
    // A short fade-in of the whole pop-up, on a group of its own, so the hold starts visible.
    if (auto* group = GetComponent<engine::CanvasGroup>()) {
        group->alpha = 0.0f;
        // A fade-in left from an earlier showing would compete with the new one over the same
        // alpha.
        mFadeIn.Kill();
        mFadeIn = engine::UITweens::Fade(group, 1.0f, kFadeInTime).SetUnscaled();
    }
    mLastUpdateTime = engine::Time::realtimeSinceStartup();
    // The old rise is stopped before the height is read, since that height is the start of the new
    // climb: from y 120 the pop-up rises to 170.
    mRise.Kill();
    engine::Transform* tr = transform();
    // On real time like the rest of its life, so it never leaves halfway up.
    mRise = engine::Tweens::LocalMoveY(tr, tr->localPosition().y + kRise, kRiseTime).SetUnscaled();
    mIsUpdate = true;
}

void BattleShowGoldController::Update() {
    if (!mIsUpdate) return;
    // Hold plus fade-out: with 0.7 s and 0.3 s the pop-up is handed back just after 1 s, about
    // when the rise ends.
    if (engine::Time::realtimeSinceStartup() - mLastUpdateTime <= mDuring + mShowTime) return;
    mIsUpdate = false;
    if (tweenalpha) tweenalpha->Reset();
    brisko::ObjectPool::Destroy(gameObject());
}

// A pooled object outlives its time on screen, so tweens left running would go on moving and
// fading it after it is hidden.
void BattleShowGoldController::OnDisable() {
    mRise.Kill();
    mFadeIn.Kill();
}

}  // namespace zorby
