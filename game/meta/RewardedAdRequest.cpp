/*
 * Holds one ad request at a time and passes whichever outcome comes first to its callback. Start
 * hands out a ticket that the three event paths carry back; OnShown, OnAnswer and OnFallback do
 * nothing unless it still matches and the request is pending. Each ending goes through Finish,
 * which raises the ticket again and so makes news still under way stale.
 */
#include "game/meta/RewardedAdRequest.h"

#include <string>
#include <utility>

#include "game/ads/AdManager.h"
#include "game/bridge/EventAgent.h"

namespace zorby {

using com::pelora::EventAgent;

// The ad manager may answer after this request is gone (its panel closed with the scene).
struct RewardedAdRequest::Link {
    RewardedAdRequest* request;
};

RewardedAdRequest::RewardedAdRequest() : mLink(std::make_shared<Link>(Link{this})) {}

RewardedAdRequest::~RewardedAdRequest() {
    Cancel();
    // A callback that has already locked the Link keeps it alive past this point, so the null is
    // what tells it the request is gone.
    mLink->request = nullptr;
}

engine::Routine RewardedAdRequest::FallbackAfter(float seconds, std::function<void()> fire) {
    // Real time: the answer of an ad does not wait for the game clock either.
    co_await engine::WaitForSecondsRealtime(seconds);
    fire();
}

void RewardedAdRequest::Start(engine::Behaviour* owner, Answer answer, std::function<void()> fallback) {
    Cancel();
    // With mTicket at 0 the first Start takes 1 and its Finish moves on to 2; the next Start takes
    // 3, so a late answer carrying 1 is dropped.
    const int ticket = ++mTicket;
    mPending = true;
    mShowing = false;
    mOwner = owner;
    mAnswer = std::move(answer);
    mOnFallback = std::move(fallback);
    mShownWatch = EventAgent::onRewardedAdShowed.Subscribe(
        [this, ticket](const std::string&, const std::string&) { OnShown(ticket); });
    if (owner) mFallback = owner->StartCoroutine(FallbackAfter(kFallbackSeconds, [this, ticket] { OnFallback(ticket); }));
    if (!AdManager::IsInitialized()) return;  // only the fallback will answer
    std::weak_ptr<Link> link = mLink;
    AdManager::instance->LoadAndShowRewardedAd(
        [link, ticket](bool rewarded, const std::string&, int) {
            if (auto l = link.lock(); l && l->request) l->request->OnAnswer(ticket, rewarded);
        },
        kTimeout);
}

void RewardedAdRequest::Cancel() {
    if (!mPending) return;
    if (AdManager::IsInitialized()) AdManager::instance->CancelRewardedAdLoadAndPlay();
    Finish();
}

void RewardedAdRequest::OnShown(int ticket) {
    if (ticket != mTicket || !mPending) return;
    mShowing = true;
    if (mOwner) mOwner->StopCoroutine(mFallback);
    mFallback = {};
}

void RewardedAdRequest::OnAnswer(int ticket, bool rewarded) {
    if (ticket != mTicket || !mPending) return;
    auto answer = std::move(mAnswer);
    // Finish clears mAnswer, so the callback is moved out first. It runs last because it may call
    // Start again, and a Finish after it would end that new request.
    Finish();
    if (answer) answer(rewarded);
}

void RewardedAdRequest::OnFallback(int ticket) {
    if (ticket != mTicket || !mPending) return;
    mFallback = {};  // this very routine is ending
    if (AdManager::IsInitialized()) AdManager::instance->CancelRewardedAdLoadAndPlay();
    auto fallback = std::move(mOnFallback);
    Finish();
    if (fallback) fallback();
}

void RewardedAdRequest::Finish() {
    ++mTicket;
    mPending = false;
    mShowing = false;
    if (mOwner && mFallback) mOwner->StopCoroutine(mFallback);
    mFallback = {};
    if (mShownWatch) EventAgent::onRewardedAdShowed.Unsubscribe(mShownWatch);
    mShownWatch = 0;
    mAnswer = nullptr;
    mOnFallback = nullptr;
}

}  // namespace zorby
