/*
 * Drives the SDK's Java entry class from C++. Init creates the invoker and starts the SDK; the ad
 * and analytics methods then go through Call, which logs and falls back to a default when the
 * invoker is missing or Java throws. Later answers come the other way: the EventDispatcher handed
 * over in Init feeds EventAgent, whose events are raised from the main-thread queue. The invoker
 * and the device blacklist are static state emptied at engine reset, so the blacklist has to be
 * filled before Init in each run.
 */
#include "game/bridge/PeloraProxy.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <type_traits>
#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "fmt/format.h"
#include "game/bridge/EventAgent.h"
#include "game/bridge/EventDispatcher.h"
#include "game/bridge/MainThreadDispatcher.h"

namespace com::pelora {
namespace {

using engine::AndroidBridge;
using engine::AndroidJavaClass;
using engine::AndroidJavaObject;

// Every engine run starts with the SDK not yet started, as a fresh process would.
void HookReset() {
    // Init and SetBlacklistForPeloraAds both come through here, in either order and any number of
    // times; the flag keeps it at one hook for the process.
    static std::once_flag once;
    std::call_once(once, [] {
        engine::Engine::AddResetHook([] {
            PeloraProxy::invoker.reset();
            PeloraProxy::blacklistDevices.clear();
        });
    });
}

// False, logged, while Init has not made the entry class.
bool Started(const char* method) {
    if (PeloraProxy::invoker) return true;
    engine::Log::Error("PeloraProxy: '{}' called before Init", method);
    return false;
}

// Calls a static method of the entry class; R's default when there is no entry class yet or
// the SDK failed (both logged).
template <class R = void, class... A>
R Call(const char* method, A&&... args) {
    // With no entry class a query gets R{}, so IsRewardedAdAvailable answers false and the game
    // sees no ad to show.
    if (!Started(method)) {
        if constexpr (!std::is_void_v<R>) return R{};
        else return;
    }
    try {
        // Only Java exceptions are turned into a default; any other C++ exception passes through
        // to the caller.
        return PeloraProxy::invoker->CallStatic<R>(method, std::forward<A>(args)...);
    } catch (const engine::AndroidJavaException& e) {
        engine::Log::Error("PeloraProxy: '{}' failed: {}", method, e.what());
        if constexpr (!std::is_void_v<R>) return R{};
    }
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    // The size test must come first, because this form of std::equal reads as many characters from
    // b as a has. The characters are taken as unsigned char since std::tolower is undefined for
    // negative values. "abC1" and "ABc1" match.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// The current activity and the engine's player object held by it. Both handles are released
// when this goes out of scope, whatever happened in between.
struct PlayerHandles {
    AndroidJavaObject activity;
    AndroidJavaObject player;
    PlayerHandles() {
        // The player is read out of a field of the activity, so the activity has to be fetched
        // first.
        activity = AndroidJavaClass(AndroidBridge::kPlayerClass)
                       .GetStatic<AndroidJavaObject>(AndroidBridge::kCurrentActivityField);
        player = AndroidJavaClass("com.pelora.toolkit.Reflection")
                     .CallStatic<AndroidJavaObject>("getFieldValue", activity, AndroidBridge::kActivityPlayerField);
    }
    ~PlayerHandles() {
        player.Dispose();
        activity.Dispose();
    }
    PlayerHandles(const PlayerHandles&) = delete;
    PlayerHandles& operator=(const PlayerHandles&) = delete;
};

// A Java map built for one call, released after it.
struct JavaMap {
    AndroidJavaObject map;
    explicit JavaMap(AndroidJavaObject m) : map(std::move(m)) {}
    ~JavaMap() { map.Dispose(); }
    JavaMap(const JavaMap&) = delete;
    JavaMap& operator=(const JavaMap&) = delete;
};

void Subscribe(AgentEvent<std::string>& event, PeloraProxy::TextCallback callback) {
    // The empty check belongs here: the lambda around the callback is never empty itself, so
    // Subscribe's own test would let it in and the first raise would throw.
    if (callback) event.Subscribe([cb = std::move(callback)](const std::string& text) { cb(text); });
}

}  // namespace

// ---------------------------------------------------------------- typed parameters

TypedParameters& TypedParameters::Add(std::string name, Value value) {
    // Duplicate names are kept side by side; the later one wins when ToJavaMap puts both under one
    // key.
    mValues.emplace_back(std::move(name), std::move(value));
    return *this;
}

std::string TypedParameters::Text(const Value& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            // Booleans need their own branch because fmt would write them as "true" and "false" in
            // small letters. Numbers take the last branch, an int 5 giving "5".
            if constexpr (std::is_same_v<T, std::string>) return x;
            else if constexpr (std::is_same_v<T, bool>) return x ? "True" : "False";
            else return fmt::format("{}", x);
        },
        v);
}

const char* TypedParameters::TypeName(const Value& v) {
    // Indexed by the variant's active alternative, so the names must stand in the order of Value's
    // types. The assertion below checks only their number: swapping two alternatives would still
    // compile and mislabel values.
    static constexpr const char* kNames[] = {"String", "Int32", "Int64", "Single", "Double", "Boolean"};
    static_assert(std::size(kNames) == std::variant_size_v<Value>);
    return kNames[v.index()];
}

// ---------------------------------------------------------------- start-up

void PeloraProxy::Init(int bannerStyle, float bannerWidthRatio, int abTestingId, bool enableAdsTest,
                       TextCallback onRemoteConfigFetched, TextCallback onUserIdRespond) {
    HookReset();
    // The pump comes before the SDK starts, so callbacks queued during start-up have something to
    // deliver them.
    MainThreadDispatcher::Init();
    invoker.emplace(kInvokerClass);
    std::string device = AndroidJavaClass("android.os.Build").GetStatic<std::string>("DEVICE");
    {
        PlayerHandles handles;
        auto dispatcher = std::make_shared<EventDispatcher>();
        bool listed = std::any_of(blacklistDevices.begin(), blacklistDevices.end(),
                                  [&](const std::string& d) { return SameIgnoringCase(d, device); });
        // A listed device starts through a different Java method that receives no player, banner
        // settings or test flag; the dispatcher is passed in both cases, so callbacks can arrive
        // either way.
        if (listed) {
            invoker->CallStatic("initPeloraData", handles.activity, dispatcher, abTestingId);
        } else {
            invoker->CallStatic("init", handles.activity, handles.player, bannerStyle, bannerWidthRatio, dispatcher,
                                abTestingId, enableAdsTest);
        }
    }
    // Subscribing after the start loses nothing as long as Init runs on the main thread: a
    // callback that fires meanwhile waits in the queue until a later pump update. The ids are not
    // kept, so the subscriptions last until the events are cleared.
    Subscribe(EventAgent::onRemoteConfigFetched, std::move(onRemoteConfigFetched));
    Subscribe(EventAgent::onUserIdAvailable, std::move(onUserIdRespond));
}

void PeloraProxy::SetBlacklistForPeloraAds(const std::vector<std::string>& devices) {
    HookReset();
    // Repeated calls add to the list; a device named twice does no harm, as Init stops at the
    // first match.
    blacklistDevices.insert(blacklistDevices.end(), devices.begin(), devices.end());
}

// ---------------------------------------------------------------- ads

void PeloraProxy::SetAdEnable(const std::vector<int32_t>& adformatIds) { Call("setAdEnable", adformatIds); }
bool PeloraProxy::IsBannerVisible() { return Call<bool>("isBannerVisible"); }
void PeloraProxy::ShowBanner() { Call("showBanner"); }
void PeloraProxy::HideBanner() { Call("hideBanner"); }
bool PeloraProxy::IsMediumRectangleVisible() { return Call<bool>("isMediumRectangleVisible"); }
void PeloraProxy::ShowMediumRectangle(int align, int leftMarginInDp, int rightMarginInDp, int topMarginInDp,
                                      int bottomMarginInDp) {
    Call("showMediumRectangle", align, leftMarginInDp, rightMarginInDp, topMarginInDp, bottomMarginInDp);
}
void PeloraProxy::HideMediumRectangle() { Call("hideMediumRectangle"); }
void PeloraProxy::DestoryMediumRectangle() { Call("destoryMediumRectangle"); }
bool PeloraProxy::IsInterstitialAdAvailable() { return Call<bool>("isInterstitialAdAvailable"); }
void PeloraProxy::ShowInterstitialAd() { Call("showInterstitialAd"); }
bool PeloraProxy::IsRewardedAdAvailable() { return Call<bool>("isRewardedAdAvailable"); }
void PeloraProxy::ShowRewardedAd() { Call("showRewardedAd"); }
bool PeloraProxy::IsRewardedInterstitialAdAvailable() { return Call<bool>("isRewardedInterstitialAdAvailable"); }
void PeloraProxy::ShowRewardedInterstitialAd() { Call("showRewardedInterstitialAd"); }
bool PeloraProxy::IsOpenAdAvailable() { return Call<bool>("isOpenAdAvailable"); }
void PeloraProxy::ShowOpenAd() { Call("showOpenAd"); }

// ---------------------------------------------------------------- analytics

void PeloraProxy::LogMissionBegin(const std::string& missionId) { Call("logMissionBegin", missionId); }
void PeloraProxy::LogMissionCompleted(const std::string& missionId) { Call("logMissionCompleted", missionId); }
void PeloraProxy::LogMissionFailed(const std::string& missionId, const std::string& cause) {
    Call("logMissionFailed", missionId, cause);
}
void PeloraProxy::LogLevel(int level) { Call("logLevel", level); }

void PeloraProxy::LogEvent(const std::string& eventName, const std::string& paramName, const std::string& paramValue) {
    Call("logEvent", eventName, paramName, paramValue);
}
void PeloraProxy::LogEvent(const std::string& eventName, const std::string& paramName, int paramValue) {
    Call("logEvent", eventName, paramName, paramValue);
}
void PeloraProxy::LogEvent(const std::string& eventName, const std::string& paramName, float paramValue) {
    Call("logEvent", eventName, paramName, paramValue);
}
void PeloraProxy::LogEvent(const std::string& eventName, const std::string& paramName, double paramValue) {
    Call("logEvent", eventName, paramName, paramValue);
}

void PeloraProxy::LogEvent(const std::string& eventName, const StringMap& parameters) {
    // Checked before the map is built, so that no Java objects are made for a call that cannot go
    // out.
    if (!Started("logEvent")) return;
    JavaMap map(ToJavaMap(parameters));
    Call("logEvent", eventName, map.map);
}

void PeloraProxy::LogEvent(const std::string& eventName, const TypedParameters& parameters) {
    if (!Started("logEventWithTypes")) return;
    // Two parallel maps with the same keys: a parameter "level" holding the int 5 becomes "5" in
    // the first and "Int32" in the second.
    StringMap texts, types;
    for (const auto& [name, value] : parameters.values()) {
        texts.emplace_back(name, TypedParameters::Text(value));
        types.emplace_back(name, TypedParameters::TypeName(value));
    }
    JavaMap textMap(ToJavaMap(texts)), typeMap(ToJavaMap(types));
    Call("logEventWithTypes", eventName, textMap.map, typeMap.map);
}

void PeloraProxy::UploadFile(const std::string& fileName, const std::vector<uint8_t>& bytes) {
    // The bytes cross to Java as Base64 text, about a third longer than the data.
    Call("uploadFile", fileName, ToBase64(bytes));
}
void PeloraProxy::UploadFile(const std::string& filePath) { Call("uploadFile", filePath); }

void PeloraProxy::FixBaseCameraBug() {
    if (!Started("fixBaseCameraBug")) return;
    PlayerHandles handles;
    Call("fixBaseCameraBug", handles.player);
}

// ---------------------------------------------------------------- conversions

AndroidJavaObject PeloraProxy::ToJavaMap(const StringMap& map) {
    // The caller owns the returned map and has to dispose of it, as the JavaMap wrapper does. An
    // empty input gives an empty map.
    AndroidJavaObject out("java.util.HashMap");
    for (const auto& [key, value] : map) {
        // put(Object, Object) -> Object; both sides as java.lang.String, as the SDK expects.
        AndroidJavaObject k("java.lang.String", key), v("java.lang.String", value);
        out.Call("put", k, v);
    }
    return out;
}

std::string PeloraProxy::ToBase64(const std::vector<uint8_t>& bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for every started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Packs up to three bytes into 24 bits, first byte on top, and cuts them into four 6-bit
        // digits. Missing bytes count as zero bits and their digits become '='. The two bytes 0x4D
        // 0x61 give n = 0x4D6100, digits 19, 22 and 4, hence "TWE=".
        uint32_t n = uint32_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= uint32_t(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= bytes[i + 2];
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

}  // namespace com::pelora
