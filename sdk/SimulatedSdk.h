#pragma once
// The native ad and analytics SDK, simulated for desktop runs and tests. Installed into an
// engine, it answers the bridge's "com.pelora.InvokerKt" calls: it initialises after a short
// delay, loads ads after a delay, answers the availability queries, shows ads and calls the
// game's callback proxy back from a thread of its own. Analytics calls are appended to
// analytics.jsonl in the persistent folder. The front end reads display() to draw the banner
// and the full-screen placeholder; headless runs just let the ad run out.
//
//     sdk::SimulatedSdk::Install({.fillRate = 0.5f, .seed = 7});
//
// Its thread is joined, and the entry class withdrawn from the bridge, when the engine ends.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/AndroidBridge.h"

namespace sdk {

class SdkCore;

// How the simulation behaves. Times are seconds of the engine's real time, kMinDelay at the
// least.
struct SdkConfig {
    static constexpr double kMinDelay = 0.01;
    double initDelay = 0.5;      // from "init" until the networks report ready
    double loadDelay = 1.0;      // how long loading one ad takes
    double retryDelay = 3.0;     // wait after a load found no ad before the next try
    double showDuration = 5.0;   // how long a full-screen ad stays up
    float fillRate = 1.0f;       // chance that a load finds an ad (0..1)
    float showFailRate = 0.0f;   // chance that showing a loaded ad fails (0..1)
    uint32_t seed = 1;           // for the fill and failure draws
    std::string network = "PeloraSim";
    std::string rewardType = "coins";
    int rewardAmount = 1;
    float impressionRevenue = 0.01f;  // USD per full-screen impression
    std::string remoteConfig = "{}";  // the text handed to the remote-configuration callback
};

// What the front end draws for the SDK.
struct SdkDisplay {
    bool bannerShown = false;
    bool bannerAtTop = true;
    int bannerWidth = 0;   // pixels
    int bannerHeight = 0;  // pixels
    bool mediumRectangleShown = false;
    int mediumRectangleAlign = 0;
    int mediumRectangleMargins[4] = {0, 0, 0, 0};  // left, right, top, bottom in dp
    // The full-screen placeholder's text with its countdown, such as "Rewarded ad - 3";
    // empty while no full-screen ad is up.
    std::string fullScreenAd;
    double fullScreenSecondsLeft = 0.0;
};

// One call the SDK received, as it arrived.
struct SdkCall {
    std::string method;
    engine::JavaArgs args;
};

class SimulatedSdk : public engine::EngineService {
public:
    static constexpr const char* kInvokerClass = "com.pelora.InvokerKt";
    static constexpr const char* kCallbackInterface = "com.pelora.IAppProxy";
    static constexpr const char* kAnalyticsFile = "analytics.jsonl";
    // Where the simulated install keeps its user id (persistent folder).
    static constexpr const char* kUserIdFile = "pelora_sdk_user";

    // Installs the SDK into the current engine, or reconfigures the one installed.
    static SimulatedSdk& Install(const SdkConfig& config = {});
    // The current engine's SDK; null when none is installed or no engine runs.
    static SimulatedSdk* Find();

    explicit SimulatedSdk(engine::Engine& engine);
    ~SimulatedSdk() override;

    // Takes effect for the loads and shows that follow; bad values are logged and clamped.
    void Configure(const SdkConfig& config);
    // Banner, medium rectangle and full-screen placeholder as they stand this frame.
    SdkDisplay display() const;
    // The player closes the full-screen ad before its end: dismissed, without a reward.
    void CloseFullScreenAd();
    // The networks have reported ready ("init" path) or the SDK has started without ads.
    bool initialized() const;
    // The most recent calls (a few hundred at most), oldest first.
    std::vector<SdkCall> receivedCalls() const;
    // Jobs waiting on the SDK's thread.
    size_t pendingJobs() const;

    void OnPhase(engine::FramePhase phase) override;

private:
    engine::Engine& mEngine;
    std::shared_ptr<SdkCore> mCore;
    std::shared_ptr<const engine::JavaClass> mInvoker;  // ours, to withdraw at the end
};

}  // namespace sdk
