#pragma once
// One rewarded ad asked for by a panel's button: the ad manager's load-and-show, and the
// button's own fallback for when no ad comes at all. The fallback stands down once the SDK
// reports the ad on screen, because a watched ad runs far longer than the fallback waits;
// firing then would hand the buttons back while the reward is still on its way.
//
//     mAd.Start(this, [this](bool rewarded) { ... }, [this] { NoAd(); });
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace zorby {

class RewardedAdRequest {
public:
    static constexpr float kTimeout = 3.0f;          // what the ad manager is asked to wait
    static constexpr float kFallbackSeconds = 5.0f;  // real time until the buttons come back

    using Answer = std::function<void(bool rewarded)>;

    RewardedAdRequest();
    ~RewardedAdRequest();
    RewardedAdRequest(const RewardedAdRequest&) = delete;
    RewardedAdRequest& operator=(const RewardedAdRequest&) = delete;

    // Asks for an ad (when the ad manager is ready) and arms the fallback as a routine of
    // `owner`. Exactly one of the two runs, once, unless Cancel comes first: `answer` with the
    // ad's outcome, or `fallback` when nothing was on screen after kFallbackSeconds.
    void Start(engine::Behaviour* owner, Answer answer, std::function<void()> fallback);
    // Forgets the request: a wait still running is cancelled, a late answer is ignored.
    void Cancel();
    // Asked and not answered yet.
    bool pending() const { return mPending; }
    // The SDK has put the ad on screen and the fallback is disarmed.
    bool showing() const { return mShowing; }

private:
    struct Link;
    static engine::Routine FallbackAfter(float seconds, std::function<void()> fire);
    void OnShown(int ticket);
    void OnAnswer(int ticket, bool rewarded);
    void OnFallback(int ticket);
    // Ends the request: the fallback stops, the show watch goes, later news is stale.
    void Finish();

    std::shared_ptr<Link> mLink;  // what the ad manager's callback holds; dropped with this request
    engine::Ref<engine::Behaviour> mOwner;
    engine::Coroutine mFallback;
    int mShownWatch = 0;
    int mTicket = 0;
    bool mPending = false;
    bool mShowing = false;
    Answer mAnswer;
    std::function<void()> mOnFallback;
};

}  // namespace zorby
