#pragma once
// The simulated SDK's state: formats, loads, the ad on screen, the callback proxy. The bridge's
// calls arrive on the main thread; the scheduled work runs on the SDK's thread. State changes
// happen under one lock; callbacks into the game are made with the lock released.
#include <array>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/AndroidBridge.h"
#include "nlohmann/json.hpp"
#include "sdk/AnalyticsLog.h"
#include "sdk/SdkWorker.h"
#include "sdk/SimulatedSdk.h"

namespace sdk {

// The ad format ids of the bridge.
enum class Format { Banner = 1, Interstitial, Rewarded, RewardedInterstitial, OpenAd, MediumRectangle };
constexpr int kFormatCount = 6;

class SdkCore {
public:
    SdkCore(engine::Engine& engine, const SdkConfig& config);
    ~SdkCore();
    SdkCore(const SdkCore&) = delete;
    SdkCore& operator=(const SdkCore&) = delete;

    // Stops the thread, forgets the proxy and closes the log; later calls are refused.
    void Shutdown();
    bool isShutDown() const;
    void Configure(const SdkConfig& config);
    // Main thread, once a frame: lets the SDK's thread run what is due.
    void RunDue();

    // ---- the bridge's calls (main thread) ----
    void Record(const std::string& method, const engine::JavaArgs& args);
    void Init(int bannerStyle, float bannerWidthRatio, std::shared_ptr<engine::AndroidJavaProxy> proxy,
              int abTestingId, bool enableAdsTest);
    void InitData(std::shared_ptr<engine::AndroidJavaProxy> proxy, int abTestingId);
    void SetAdEnable(const std::vector<int32_t>& formats);
    void SetBannerWanted(bool wanted);
    void ShowMediumRectangle(int align, const std::array<int, 4>& margins);
    void HideMediumRectangle();
    void DestroyMediumRectangle();
    bool IsVisible(Format f) const;
    bool IsAvailable(Format f) const;
    void Show(Format f);
    // One analytics line: the call's name, the engine time and the given fields.
    void Analytics(const char* call, nlohmann::ordered_json fields);

    // ---- the front end and tests (main thread) ----
    SdkDisplay Display() const;
    void CloseFullScreenAd();
    bool initialized() const;
    std::vector<SdkCall> ReceivedCalls() const;
    size_t pendingJobs() const { return mWorker.pending(); }

private:
    struct FormatState {
        bool enabled = false;
        bool loading = false;
        bool available = false;
    };
    struct Showing {
        bool active = false;
        Format format = Format::Interstitial;
        uint64_t token = 0;
        double endsAt = 0.0;
    };
    // A callback to make once the lock is released.
    struct Callback {
        std::string method;
        engine::JavaArgs args;
    };
    using Callbacks = std::vector<Callback>;

    double Now() const;
    FormatState& State(Format f) { return mFormats[static_cast<int>(f) - 1]; }
    const FormatState& State(Format f) const { return mFormats[static_cast<int>(f) - 1]; }
    bool Roll(float chance);
    bool BannerShownLocked() const;
    bool AdsReadyLocked() const { return mInitialized && mAdsOn; }
    std::string LoadUserId();
    // Under the lock: takes the first init call (false, logged, for any later one) and
    // schedules the end of the start-up.
    bool StartLocked(const char* call, bool adsOn, std::shared_ptr<engine::AndroidJavaProxy> proxy);

    // Under the lock: start loading `f` at `at` unless it is off, loading or loaded.
    void StartLoadLocked(Format f, double at);
    // Queues `calls` to be made from the SDK's thread at `due`.
    void ScheduleCallbacks(double due, Callbacks calls);
    void Deliver(const Callbacks& calls);

    // Jobs on the SDK's thread.
    void FinishInit(double due);
    void FinishLoad(Format f, double due);
    void FinishShow(uint64_t token, double due);

    engine::Engine& mEngine;
    mutable std::mutex mMutex;
    SdkConfig mConfig;
    std::mt19937 mRandom;
    std::shared_ptr<engine::AndroidJavaProxy> mProxy;
    std::array<FormatState, kFormatCount> mFormats;
    Showing mShowing;
    uint64_t mNextToken = 0;
    bool mStarted = false;      // an init call was accepted
    bool mInitialized = false;  // ... and has completed
    bool mAdsOn = false;
    bool mTestAds = false;
    bool mShutDown = false;
    bool mBannerWanted = true;  // the SDK shows its banner by itself until told otherwise
    bool mBannerAtTop = true;
    int mBannerWidth = 0;
    int mBannerHeight = 0;
    bool mMrecWanted = false;
    int mMrecAlign = 0;
    std::array<int, 4> mMrecMargins{};
    std::string mUserId;
    std::filesystem::path mDataDir;
    std::deque<SdkCall> mCalls;
    AnalyticsLog mAnalytics;
    SdkWorker mWorker;  // last: its thread runs jobs on the members above
};

}  // namespace sdk
