/*
 * Keeps a small panel on top of a dragged transform and shows its star level and what a drop would
 * do. It is driven by event bus messages: Awake subscribes and hides the panel, ShowStarInfo opens
 * it on a transform, and HideStarInfo closes it. Between those two, mIsUpdate is true, which lets
 * LateUpdate move the panel and lets the merge, swap and gold messages through. The three signs
 * exclude one another, so showing one hides the others.
 */
#include "game/meta/KnightStarInfoController.h"

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/core/Utils.h"
#include "game/meta/StarRow.h"

namespace zorby {
using brisko::EventBus;

namespace {

void SetShown(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

// Single list of messages and handlers, used for both subscribing and unsubscribing, so the two
// cannot drift apart. A new message needs adding here alone.
template <class Fn>
void ForEachSubscription(Fn&& fn) {
    fn(MsgType::SHOW_STAR_INFO, &KnightStarInfoController::ShowStarInfo);
    fn(MsgType::HIDE_STAR_INFO, &KnightStarInfoController::HideStarInfo);
    fn(MsgType::SHOW_MERGE_STATE, &KnightStarInfoController::ShowMergeState);
    fn(MsgType::HIDE_MERGE_STATE, &KnightStarInfoController::HideMergeState);
    fn(MsgType::RECYCLE_GOLD, &KnightStarInfoController::ShowGoldInfo);
}

}  // namespace

void KnightStarInfoController::DeclareFields(engine::FieldTable& t) {
    t.Field("infoBg", &KnightStarInfoController::infoBg)
        .Field("stars", &KnightStarInfoController::stars)
        .Field("star1_5", &KnightStarInfoController::star1_5)
        .Field("star6", &KnightStarInfoController::star6)
        .Field("star7", &KnightStarInfoController::star7)
        .Field("star8", &KnightStarInfoController::star8)
        .Field("mergeSign", &KnightStarInfoController::mergeSign)
        .Field("exchangeSign", &KnightStarInfoController::exchangeSign)
        .Field("recycleGold", &KnightStarInfoController::recycleGold)
        .Field("goldNumber", &KnightStarInfoController::goldNumber)
        .Field("c", &KnightStarInfoController::c);
}

void KnightStarInfoController::Awake() {
    // Permanent: the panel lives in the battle screen, which is made during its scene's load.
    ForEachSubscription([this](const std::string& name, auto method) {
        EventBus::MarkPermanent(name);
        EventBus::Subscribe(name, this, method);
    });
    mSubscribed = true;
    // Opening and closing the panel leave the signs alone, so they are given a hidden start here
    // and are later cleared by HIDE_MERGE_STATE.
    HideMergeState();
    gameObject()->SetActive(false);
}

void KnightStarInfoController::OnDestroy() {
    // Without a completed Awake there is nothing to unsubscribe.
    if (!mSubscribed) return;
    ForEachSubscription([this](const std::string& name, auto method) { EventBus::Unsubscribe(name, this, method); });
    mSubscribed = false;
}

// Looks up the enclosing canvas on first use and keeps it in c. The result can still be null,
// which FollowDragged checks.
engine::Canvas* KnightStarInfoController::canvas() {
    if (!c) c = GetComponentInParent<engine::Canvas>();
    return c.get();
}

void KnightStarInfoController::ShowStarInfo(engine::Transform* dragAllyTran, int starLv) {
    mDragAllyTran = dragAllyTran;
    gameObject()->SetActive(true);
    // Places the panel at once, so it does not appear at its last position until the next
    // LateUpdate. The transform has to be stored before this call.
    FollowDragged();
    ShowStars(starLv);
    mIsUpdate = true;
}

void KnightStarInfoController::HideStarInfo() {
    gameObject()->SetActive(false);
    mDragAllyTran = nullptr;
    mIsUpdate = false;
}

void KnightStarInfoController::ShowMergeState(bool canMerge) {
    // A message arriving after the drag has ended would otherwise set a sign that is still there
    // at the next opening.
    if (!mIsUpdate) return;
    SetShown(mergeSign, canMerge);
    SetShown(exchangeSign, !canMerge);
    SetShown(recycleGold, false);
    if (goldNumber) goldNumber->text.clear();
}

// Has no mIsUpdate check, unlike the two show methods, because Awake calls it before any drag and
// it must also work after one.
void KnightStarInfoController::HideMergeState() {
    SetShown(mergeSign, false);
    SetShown(exchangeSign, false);
    SetShown(recycleGold, false);
    if (goldNumber) goldNumber->text.clear();
}

// Takes the place of the merge and swap signs; a gold of 250 is shown as the plain text 250.
void KnightStarInfoController::ShowGoldInfo(int gold) {
    if (!mIsUpdate) return;
    SetShown(recycleGold, true);
    if (goldNumber) goldNumber->text = std::to_string(gold);
    SetShown(mergeSign, false);
    SetShown(exchangeSign, false);
}

void KnightStarInfoController::ShowStars(int level) {
    StarRow{star1_5.get(), &stars, star6.get(), star7.get(), star8.get()}.Show(level);
}

void KnightStarInfoController::LateUpdate() {
    if (mIsUpdate) FollowDragged();
}

// The drag moves the stack during Update, so the panel catches up after it.
void KnightStarInfoController::FollowDragged() {
    engine::Canvas* cv = canvas();
    // With the target, the panel or the canvas unset, the panel stays where it is.
    if (!mDragAllyTran || !infoBg || !cv) return;
    engine::Vector3 local = brisko::Utils::World2Canvas(cv, mDragAllyTran->position());
    // The converted point is local to the canvas, so it is turned back into a world position on
    // the canvas plane before being assigned.
    infoBg->transform()->set_position(cv->transform()->TransformPoint(local));
}

}  // namespace zorby
