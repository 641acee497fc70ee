/*
 * Sets up the whole pop-in in Awake and leaves it to a tween sequence; there is no Update. The
 * canvas group carries the fade and pointTrans the scaling, so both must be in place before the
 * sequence is built.
 */
#include "game/meta/UIPopupAnimation.h"

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UITweens.h"

namespace zorby {

void UIPopupAnimation::DeclareFields(engine::FieldTable& t) { t.Field("pointTrans", &UIPopupAnimation::pointTrans); }

void UIPopupAnimation::Awake() {
    mCanvasGroup = GetComponent<engine::CanvasGroup>();
    if (!mCanvasGroup) mCanvasGroup = gameObject()->AddComponent<engine::CanvasGroup>();
    mCanvasGroup->alpha = 0.0f;
    mCanvasGroup->interactable = true;
    mCanvasGroup->blocksRaycasts = true;
    mCanvasGroup->ignoreParentGroups = true;
    if (!pointTrans) {
        engine::Log::Warning("UIPopupAnimation on '" + gameObject()->name() + "' has no pointTrans; scaling itself");
        pointTrans = transform();
    }
    pointTrans->set_localScale(engine::Vector3(kStartScale, kStartScale, kStartScale));
    mSequence = engine::Sequence::Create();
    // Join runs the growth alongside the fade: in the first 0.1 s alpha goes from 0 to 1 and scale
    // from 0.9 to 1.1, then 0.05 s brings the scale back to 1, 0.15 s in all.
    mSequence.Append(engine::UITweens::Fade(mCanvasGroup.get(), 1.0f, kGrowTime).SetEase(engine::Ease::Linear))
        .Join(engine::Tweens::Scale(pointTrans.get(), kOvershootScale, kGrowTime).SetEase(engine::Ease::Linear))
        .Append(engine::Tweens::Scale(pointTrans.get(), 1.0f, kSettleTime).SetEase(engine::Ease::Linear))
        .SetTarget(this);
}

}  // namespace zorby
