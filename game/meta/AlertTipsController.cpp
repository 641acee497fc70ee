/*
 * Puts a short message on screen from a template and times its life in Update on real time. The
 * static ShowTips does nothing while the shared sIsShow flag is up; otherwise it makes a copy and
 * hands over to Show, which raises the flag and starts the clock. Update then goes through two
 * stages, fade-in with hold and fade-out, before it lowers the flag and destroys the object.
 */
#include "game/meta/AlertTipsController.h"

#include "engine/assets/Fields.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/meta/TweenCanvasAlpha.h"

namespace zorby {

void AlertTipsController::DeclareFields(engine::FieldTable& t) {
    t.Field("groupRect", &AlertTipsController::groupRect)
        .Field("tweenalpha", &AlertTipsController::tweenalpha)
        .Field("tips", &AlertTipsController::tips)
        .Field("bg", &AlertTipsController::bg)
        .Field("mShowTime", &AlertTipsController::mShowTime);
}

void AlertTipsController::ShowTips(const std::string& msg, engine::Vector3 pos) {
    if (sIsShow) return;
    auto prefab = engine::Resources::LoadPrefab(kPrefabPath);
    if (!prefab) {
        engine::Log::Error(std::string("AlertTipsController: missing template ") + kPrefabPath + " for tip: " + msg);
        return;
    }
    engine::GameObject* go = engine::Instantiate(prefab);
    auto* ctrl = go ? go->GetComponent<AlertTipsController>() : nullptr;
    // The flag is still down here, because Show is what raises it, so a bad template does not
    // block later tips. The useless copy is removed.
    if (!ctrl) {
        engine::Log::Error(std::string("AlertTipsController: ") + kPrefabPath + " has no AlertTipsController");
        if (go) Destroy(go);
        return;
    }
    ctrl->Show(msg, pos);
}

void AlertTipsController::Show(const std::string& msg, engine::Vector3 pos) {
    sIsShow = true;
    if (groupRect) groupRect->set_anchoredPosition(engine::Vector2(pos.x, pos.y));
    if (tweenalpha) {
        tweenalpha->Play();
        // The tween's own length replaces the default, so the timing in Update matches the fade
        // that is really played.
        mDuring = tweenalpha->during;
    }
    if (tips) tips->text = msg;
    mLastUpdateTime = engine::Time::realtimeSinceStartup();
    mIsUpdate = true;
}

void AlertTipsController::Update() {
    if (!mIsUpdate) return;
    float elapsed = engine::Time::realtimeSinceStartup() - mLastUpdateTime;
    if (!mFadingOut) {
        // With a 0.3 s fade and a 2 s hold, the fade-out starts about 2.3 s after Show.
        if (elapsed < mDuring + mShowTime) return;
        // Fade out now and go when the fade is over: destroying the alert the moment the
        // fade-out starts would make it vanish without one.
        mFadingOut = true;
        // Moves the mark to the present moment so the fade-out is timed from zero: a mark of 10.0
        // with 2.4 elapsed becomes 12.4.
        mLastUpdateTime += elapsed;
        if (tweenalpha) tweenalpha->PlayReverse();
        return;
    }
    if (elapsed < mDuring) return;
    mIsUpdate = false;
    sIsShow = false;
    Destroy(gameObject());
}

// Also when a scene change takes the alert away mid-show: later tips must still appear.
void AlertTipsController::OnDestroy() {
    if (mIsUpdate || mFadingOut) sIsShow = false;
}

}  // namespace zorby
