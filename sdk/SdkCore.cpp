/*
 * Simulates an ad and analytics SDK on the engine's clock. Calls from the game change state under
 * mMutex and put timed jobs on mWorker; RunDue hands over the current time, and the jobs finish
 * loads, end shows and report back through mProxy. Init or InitData starts it once, FinishInit
 * then begins the loads, and a full-screen ad that has been used is followed by a new load.
 * Methods ending in Locked expect the caller to hold mMutex, while callbacks are delivered with it
 * released. Shutdown stops the worker and drops the proxy.
 */
#include "sdk/SdkCore.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "fmt/format.h"

namespace sdk {
namespace {

using engine::JavaArgs;
using engine::Log;

struct FormatInfo {
    const char* callbackPrefix;  // "trigger" + prefix + "Loaded" ...; empty: no callbacks
    const char* placement;
    const char* adformat;        // as the impression callbacks name it
    const char* label;           // the placeholder's text
    bool fullScreen;
    bool rewarded;
};

constexpr FormatInfo kFormats[kFormatCount] = {
    {"Banner", "sim_banner", "BANNER", "Banner", false, false},
    {"InterstitialAd", "sim_interstitial", "INTERSTITIAL", "Interstitial ad", true, false},
    {"RewardedAd", "sim_rewarded", "REWARDED", "Rewarded ad", true, true},
    {"RewardedInterstitialAd", "sim_rewarded_interstitial", "REWARDED_INTERSTITIAL", "Rewarded interstitial ad",
     true, true},
    {"OpenAd", "sim_app_open", "APP_OPEN", "App open ad", true, false},
    {"", "sim_mrec", "MREC", "Medium rectangle", false, false},
};

// Format values count from 1 and the rows of kFormats follow their order, hence the minus 1. A new
// format needs its row in the matching place.
const FormatInfo& Info(Format f) { return kFormats[static_cast<int>(f) - 1]; }

std::string Trigger(Format f, const char* what) { return std::string("trigger") + Info(f).callbackPrefix + what; }

constexpr size_t kCallJournal = 256;

bool IsUserId(const std::string& s) {
    return s.size() == 16 && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isxdigit(c); });
}

}  // namespace

SdkCore::SdkCore(engine::Engine& engine, const SdkConfig& config)
    : mEngine(engine),
      mRandom(config.seed),
      mDataDir(engine.application().persistentDataPath),
      mAnalytics(mDataDir / SimulatedSdk::kAnalyticsFile) {
    Configure(config);
}

SdkCore::~SdkCore() { Shutdown(); }

void SdkCore::Shutdown() {
    // The worker stops before the lock is taken. The proxy and the journal are swapped into locals
    // that outlive the locked block, so their destructors do not run under mMutex.
    mWorker.Stop();
    std::shared_ptr<engine::AndroidJavaProxy> proxy;
    std::deque<SdkCall> calls;
    {
        std::lock_guard lock(mMutex);
        mShutDown = true;
        proxy.swap(mProxy);
        calls.swap(mCalls);
    }
    mAnalytics.Close();
}

bool SdkCore::isShutDown() const {
    std::lock_guard lock(mMutex);
    return mShutDown;
}

void SdkCore::Configure(const SdkConfig& config) {
    SdkConfig c = config;
    // A job scheduled for the time it runs at would run again in the same hand-over: with no
    // fill, zero load and retry delays would retry for ever inside one frame. Shorter times
    // are raised to the floor without a word, as "as fast as it goes" is a fair thing to ask.
    auto delay = [](double& d, const char* name) {
        if (!std::isfinite(d) || d < 0.0) {
            Log::Warning("Pelora SDK: {} {} is not a time; using {}", name, d, SdkConfig::kMinDelay);
            d = SdkConfig::kMinDelay;
        }
        d = std::max(d, SdkConfig::kMinDelay);
    };
    auto chance = [](float& p, const char* name) {
        if (std::isfinite(p) && p >= 0.0f && p <= 1.0f) return;
        Log::Warning("Pelora SDK: {} {} is outside 0..1; clamped", name, p);
        p = std::isfinite(p) ? std::clamp(p, 0.0f, 1.0f) : 0.0f;
    };
    delay(c.initDelay, "initDelay");
    delay(c.loadDelay, "loadDelay");
    delay(c.retryDelay, "retryDelay");
    delay(c.showDuration, "showDuration");
    chance(c.fillRate, "fillRate");
    chance(c.showFailRate, "showFailRate");
    std::lock_guard lock(mMutex);
    // Reseeding restarts the draws, so once started it happens only for a changed seed; other
    // settings can change mid-run without repeating earlier rolls. Jobs already scheduled keep
    // their old times.
    if (c.seed != mConfig.seed || !mStarted) mRandom.seed(c.seed);
    mConfig = std::move(c);
}

double SdkCore::Now() const { return mEngine.time().realtime; }

void SdkCore::RunDue() { mWorker.RunDue(Now()); }

// u lies in [0, 1): 16777216 is 2 to the 24th and the largest draw is one less. With the strict
// comparison a chance of 0 never passes and a chance of 1 always does.
bool SdkCore::Roll(float chance) {
    // 24 random bits, so the draws are the same with every standard library.
    double u = static_cast<double>(mRandom() >> 8) / 16777216.0;
    return u < chance;
}

// ---------------------------------------------------------------- start

void SdkCore::Record(const std::string& method, const JavaArgs& args) {
    std::lock_guard lock(mMutex);
    if (mShutDown) return;
    mCalls.push_back({method, args});
    if (mCalls.size() > kCallJournal) mCalls.pop_front();
}

std::string SdkCore::LoadUserId() {
    std::filesystem::path file = mDataDir / SimulatedSdk::kUserIdFile;
    std::string id;
    if (std::ifstream in(file); in) {
        std::getline(in, id);
        if (IsUserId(id)) return id;
        Log::Warning("Pelora SDK: {} holds no user id; making a new one", file.string());
    }
    // Not from the seeded draws: an install's id must not repeat across installs, and whether
    // the file existed must not change the fill of a seeded run.
    std::random_device device;
    // Two 32-bit values padded to eight digits each make the 16 that IsUserId asks for on the next
    // start. If storing fails, the id still serves this session.
    id = fmt::format("{:08x}{:08x}", device(), device());
    std::ofstream out(file, std::ios::trunc);
    out << id << '\n';
    if (!out) Log::Error("Pelora SDK: cannot store the user id in {}", file.string());
    return id;
}

// Shared by both starts, with mMutex held. Only the first call of either kind counts: a second one
// returns false before touching the proxy, the ad switch or the user id, and its caller then
// leaves the rest alone.
bool SdkCore::StartLocked(const char* call, bool adsOn, std::shared_ptr<engine::AndroidJavaProxy> proxy) {
    if (mStarted) {
        Log::Warning("Pelora SDK: {} called again; the SDK is already started", call);
        return false;
    }
    mStarted = true;
    mAdsOn = adsOn;
    mProxy = std::move(proxy);
    mUserId = LoadUserId();
    mWorker.Schedule(Now() + mConfig.initDelay, [this](double due) { FinishInit(due); });
    return true;
}

void SdkCore::Init(int bannerStyle, float bannerWidthRatio, std::shared_ptr<engine::AndroidJavaProxy> proxy,
                   int abTestingId, bool enableAdsTest) {
    if (bannerStyle < 1 || bannerStyle > 4) {
        Log::Warning("Pelora SDK: unknown banner style {}; using a standalone banner at the top", bannerStyle);
        bannerStyle = 1;
    }
    if (!std::isfinite(bannerWidthRatio) || bannerWidthRatio <= 0.0f || bannerWidthRatio > 1.0f) {
        Log::Warning("Pelora SDK: banner width ratio {} is outside (0, 1]; using 1", bannerWidthRatio);
        bannerWidthRatio = 1.0f;
    }
    const engine::ScreenState& screen = mEngine.screen();
    {
        std::lock_guard lock(mMutex);
        if (!StartLocked("init", true, std::move(proxy))) return;
        mTestAds = enableAdsTest;
        mBannerAtTop = bannerStyle == 1 || bannerStyle == 3;
        mBannerWidth = static_cast<int>(std::lround(bannerWidthRatio * screen.width));
        // The height follows the screen density: 50 pixels at 160 dpi, 150 at 480. The width above
        // is a share of the screen, so a ratio of 0.5 on 1080 pixels gives 540.
        mBannerHeight = static_cast<int>(std::lround(50.0f * screen.dpi / 160.0f));
    }
    Analytics("init", {{"abTestingId", abTestingId},
                       {"bannerStyle", bannerStyle},
                       {"bannerWidthRatio", bannerWidthRatio},
                       {"enableAdsTest", enableAdsTest}});
}

void SdkCore::InitData(std::shared_ptr<engine::AndroidJavaProxy> proxy, int abTestingId) {
    {
        std::lock_guard lock(mMutex);
        // The false leaves ads off from here on: FinishInit loads no format and Show answers with
        // a failure callback.
        if (!StartLocked("initPeloraData", false, std::move(proxy))) return;
    }
    Analytics("initPeloraData", {{"abTestingId", abTestingId}});
}

// Runs initDelay after the start. The loads count from due, the time handed to the job, rather
// than from Now(), so a late frame does not stretch the schedule. The batch is collected under the
// lock and delivered after it.
void SdkCore::FinishInit(double due) {
    Callbacks calls;
    {
        std::lock_guard lock(mMutex);
        mInitialized = true;
        // Without ads there are no ad networks to report, only the analytics side.
        if (mAdsOn) calls.push_back({"triggerNetworkInitialized", {}});
        calls.push_back({"triggerRemoteConfigFetched", {mConfig.remoteConfig}});
        calls.push_back({"triggerUserIdAvailable", {mUserId}});
        calls.push_back({"triggerMediaSourceTracked", {"organic", "", "", "", "", "", ""}});
        if (mAdsOn)
            for (int i = 1; i <= kFormatCount; ++i) StartLoadLocked(static_cast<Format>(i), due);
    }
    Deliver(calls);
}

// ---------------------------------------------------------------- loading

void SdkCore::SetAdEnable(const std::vector<int32_t>& formats) {
    std::lock_guard lock(mMutex);
    // Whether ads are on is settled only by the start, so before that the formats are accepted and
    // kept, and FinishInit begins their loads. Formats left out of the list are not switched off.
    if (mStarted && !mAdsOn) {
        Log::Info("Pelora SDK: ads are off on this device; setAdEnable ignored");
        return;
    }
    for (int32_t id : formats) {
        if (id < 1 || id > kFormatCount) {
            Log::Warning("Pelora SDK: setAdEnable: unknown ad format {}", id);
            continue;
        }
        Format f = static_cast<Format>(id);
        State(f).enabled = true;
        if (mInitialized) StartLoadLocked(f, Now());
    }
}

void SdkCore::StartLoadLocked(Format f, double at) {
    FormatState& s = State(f);
    // A format has at most one load under way and one ad in stock, so repeated requests have no
    // effect. FinishInit can therefore ask for each format without checks of its own.
    if (!s.enabled || s.loading || s.available) return;
    s.loading = true;
    mWorker.Schedule(at + mConfig.loadDelay, [this, f](double due) { FinishLoad(f, due); });
}

void SdkCore::FinishLoad(Format f, double due) {
    Callbacks calls;
    {
        std::lock_guard lock(mMutex);
        FormatState& s = State(f);
        const FormatInfo& info = Info(f);
        s.loading = false;
        if (!s.enabled || s.available) return;
        if (Roll(mConfig.fillRate)) {
            s.available = true;
            if (f == Format::Banner)
                calls.push_back({Trigger(f, "Loaded"), {mConfig.network, info.placement, mBannerWidth, mBannerHeight}});
            else if (*info.callbackPrefix)
                calls.push_back({Trigger(f, "Loaded"), {mConfig.network, info.placement}});
        } else {
            if (*info.callbackPrefix)
                calls.push_back({Trigger(f, "FailedToLoad"), {mConfig.network, info.placement, "No fill"}});
            // The format stays marked as loading through the wait, which keeps StartLoadLocked
            // from starting a second chain of attempts. With retryDelay 5 and loadDelay 1, the
            // next result comes 6 seconds after this one was due.
            s.loading = true;
            mWorker.Schedule(due + mConfig.retryDelay + mConfig.loadDelay, [this, f](double d) { FinishLoad(f, d); });
        }
    }
    Deliver(calls);
}

bool SdkCore::IsAvailable(Format f) const {
    std::lock_guard lock(mMutex);
    return AdsReadyLocked() && State(f).available;
}

// ---------------------------------------------------------------- banner and medium rectangle

bool SdkCore::BannerShownLocked() const {
    return AdsReadyLocked() && State(Format::Banner).available && mBannerWanted;
}

void SdkCore::SetBannerWanted(bool wanted) {
    std::lock_guard lock(mMutex);
    mBannerWanted = wanted;
}

void SdkCore::ShowMediumRectangle(int align, const std::array<int, 4>& margins) {
    std::lock_guard lock(mMutex);
    mMrecWanted = true;
    mMrecAlign = align;
    mMrecMargins = margins;
}

void SdkCore::HideMediumRectangle() {
    std::lock_guard lock(mMutex);
    mMrecWanted = false;
}

void SdkCore::DestroyMediumRectangle() {
    std::lock_guard lock(mMutex);
    mMrecWanted = false;
    // This must be cleared before the call below, which does nothing while an ad is in stock. If a
    // load is already running, that one is left to finish.
    State(Format::MediumRectangle).available = false;
    if (mInitialized && mAdsOn) StartLoadLocked(Format::MediumRectangle, Now());
}

bool SdkCore::IsVisible(Format f) const {
    std::lock_guard lock(mMutex);
    if (f == Format::Banner) return BannerShownLocked();
    return AdsReadyLocked() && State(f).available && mMrecWanted;
}

// ---------------------------------------------------------------- full-screen ads

void SdkCore::Show(Format f) {
    const FormatInfo& info = Info(f);
    std::lock_guard lock(mMutex);
    if (!mProxy) {
        Log::Warning("Pelora SDK: show{} before init; there is nobody to tell", info.callbackPrefix);
        return;
    }
    double now = Now();
    // Queued instead of delivered at once, because Deliver locks mMutex, which is held here. Each
    // refusal below sends one FailedToShow callback.
    auto fail = [&](const char* error) {
        ScheduleCallbacks(now, {{Trigger(f, "FailedToShow"), {mConfig.network, info.placement, error}}});
    };
    if (!mAdsOn) return fail("Ads are off on this device");
    if (!mInitialized) return fail("The SDK is not initialized");
    if (mShowing.active) return fail("Another ad is showing");
    FormatState& s = State(f);
    if (!s.available) return fail("No ad is loaded");
    // The loaded ad is spent before the roll, so a failed show uses it up as well and a new load
    // starts at once. After a successful show the load waits until the ad closes.
    s.available = false;
    if (Roll(mConfig.showFailRate)) {
        fail("The ad failed to show");
        StartLoadLocked(f, now);
        return;
    }
    mShowing = {true, f, ++mNextToken, now + mConfig.showDuration};
    ScheduleCallbacks(now, {{Trigger(f, "Showed"), {mConfig.network, info.placement}},
                            {"triggerAdImpression", {mConfig.network, info.placement, info.adformat}},
                            {"triggerImpressionRevenue", {mConfig.network, info.placement, info.adformat, "estimated",
                                                          "USD", mConfig.impressionRevenue}}});
    uint64_t token = mShowing.token;
    mWorker.Schedule(mShowing.endsAt, [this, token](double due) { FinishShow(token, due); });
}

void SdkCore::FinishShow(uint64_t token, double due) {
    Callbacks calls;
    {
        std::lock_guard lock(mMutex);
        // Suppose ad 1 is closed early and ad 2 opens before ad 1's job comes due: the job carries
        // token 1, finds 2 and leaves the new ad alone.
        if (!mShowing.active || mShowing.token != token) return;  // closed early
        Format f = mShowing.format;
        const FormatInfo& info = Info(f);
        mShowing.active = false;
        // The reward goes out before the dismissal, and only an ad that runs its full time gets
        // here; CloseFullScreenAd sends the dismissal alone.
        if (info.rewarded)
            calls.push_back(
                {Trigger(f, "EarnedReward"), {mConfig.network, info.placement, mConfig.rewardType, mConfig.rewardAmount}});
        calls.push_back({Trigger(f, "Dismissed"), {mConfig.network, info.placement}});
        StartLoadLocked(f, due);
    }
    Deliver(calls);
}

// Ends the ad ahead of time. The pending FinishShow job is not cancelled; clearing the active flag
// makes it return without effect.
void SdkCore::CloseFullScreenAd() {
    std::lock_guard lock(mMutex);
    if (!mShowing.active) return;
    Format f = mShowing.format;
    mShowing.active = false;
    double now = Now();
    ScheduleCallbacks(now, {{Trigger(f, "Dismissed"), {mConfig.network, Info(f).placement}}});
    StartLoadLocked(f, now);
}

// ---------------------------------------------------------------- callbacks

void SdkCore::ScheduleCallbacks(double due, Callbacks calls) {
    mWorker.Schedule(due, [this, calls = std::move(calls)](double) { Deliver(calls); });
}

void SdkCore::Deliver(const Callbacks& calls) {
    std::shared_ptr<engine::AndroidJavaProxy> proxy;
    {
        std::lock_guard lock(mMutex);
        if (mShutDown) return;
        // The copied shared_ptr keeps the proxy alive if Shutdown drops mProxy during the calls.
        // Calling with the lock released lets a callback enter the SDK again, for instance to show
        // the next ad.
        proxy = mProxy;
    }
    if (!proxy) return;
    for (const Callback& c : calls) proxy->InvokeFromJava(c.method, c.args);
}

// ---------------------------------------------------------------- analytics and queries

void SdkCore::Analytics(const char* call, nlohmann::ordered_json fields) {
    nlohmann::ordered_json line;
    // Rounds to milliseconds, so 12.34567 is written as 12.346.
    line["time"] = std::round(Now() * 1000.0) / 1000.0;
    line["frame"] = mEngine.time().frameCount;
    line["call"] = call;
    // The fields follow time, frame and call because ordered_json keeps insertion order; a field
    // reusing one of those names would replace its value.
    for (auto& [key, value] : fields.items()) line[key] = value;
    mAnalytics.Write(line);
}

SdkDisplay SdkCore::Display() const {
    std::lock_guard lock(mMutex);
    SdkDisplay d;
    d.bannerShown = BannerShownLocked();
    d.bannerAtTop = mBannerAtTop;
    d.bannerWidth = mBannerWidth;
    d.bannerHeight = mBannerHeight;
    d.mediumRectangleShown = AdsReadyLocked() && State(Format::MediumRectangle).available && mMrecWanted;
    d.mediumRectangleAlign = mMrecAlign;
    std::copy(mMrecMargins.begin(), mMrecMargins.end(), d.mediumRectangleMargins);
    if (mShowing.active) {
        // Held at 0 when the end has passed but FinishShow has not run yet. The text rounds up, so
        // 2.3 seconds left reads as 3.
        d.fullScreenSecondsLeft = std::max(0.0, mShowing.endsAt - Now());
        d.fullScreenAd = fmt::format("{}{} - {}", Info(mShowing.format).label, mTestAds ? " (test)" : "",
                                     static_cast<int>(std::ceil(d.fullScreenSecondsLeft)));
    }
    return d;
}

bool SdkCore::initialized() const {
    std::lock_guard lock(mMutex);
    return mInitialized;
}

std::vector<SdkCall> SdkCore::ReceivedCalls() const {
    std::lock_guard lock(mMutex);
    // Returns a copy, oldest call first, so the caller can walk it while new calls arrive.
    return {mCalls.begin(), mCalls.end()};
}

}  // namespace sdk
