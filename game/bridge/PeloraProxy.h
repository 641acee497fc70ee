#pragma once
// The game's calls into the native ad and analytics SDK: static calls on the SDK's entry class
// through the Android call bridge. Init runs once at start-up; a call before it is logged and
// does nothing (queries answer false). Apart from Init, nothing the SDK throws reaches the
// caller: it is logged, as the game has no use for an SDK error.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/platform/AndroidBridge.h"

namespace com::pelora {

// A string-to-string parameter map, sent in this order.
using StringMap = std::vector<std::pair<std::string, std::string>>;

// Parameters of the typed event form: each value goes as text, with its type's name beside it.
class TypedParameters {
public:
    using Value = std::variant<std::string, int32_t, int64_t, float, double, bool>;
    TypedParameters& Add(std::string name, Value value);
    const std::vector<std::pair<std::string, Value>>& values() const { return mValues; }
    // The value as the SDK receives it ("12", "1.5", "True").
    static std::string Text(const Value& v);
    // Its type's name ("String", "Int32", "Int64", "Single", "Double", "Boolean").
    static const char* TypeName(const Value& v);

private:
    std::vector<std::pair<std::string, Value>> mValues;
};

class PeloraProxy {
public:
    static constexpr const char* kInvokerClass = "com.pelora.InvokerKt";

    static constexpr int ADFORMAT_BANNER = 1;
    static constexpr int ADFORMAT_INTERSTITIALAD = 2;
    static constexpr int ADFORMAT_REWARDEDAD = 3;
    static constexpr int ADFORMAT_REWARDEDINTERSTITIALAD = 4;
    static constexpr int ADFORMAT_OPENAD = 5;
    static constexpr int ADFORMAT_MEDIUMRECTANGLE = 6;
    static constexpr int BANNER_STYLE_STANDALONE_TOP = 1;
    static constexpr int BANNER_STYLE_STANDALONE_BOTTOM = 2;
    static constexpr int BANNER_STYLE_OVERLAP_TOP = 3;
    static constexpr int BANNER_STYLE_OVERLAP_BOTTOM = 4;
    static constexpr int ALIGN_PARENT_LEFT = 9;
    static constexpr int ALIGN_PARENT_TOP = 10;
    static constexpr int ALIGN_PARENT_RIGHT = 11;
    static constexpr int ALIGN_PARENT_BOTTOM = 12;

    // The SDK's entry class; set by Init.
    static inline std::optional<engine::AndroidJavaClass> invoker;
    // Devices that start the SDK without ads (compared ignoring case).
    static inline std::vector<std::string> blacklistDevices;

    using TextCallback = std::function<void(const std::string&)>;
    // Starts the SDK: "init" with the banner set-up, or "initPeloraData" (no ads) on a device
    // of `blacklistDevices`. An exception from the SDK reaches the caller once the Android
    // handles are released; the callbacks are subscribed only after a successful start.
    static void Init(int bannerStyle, float bannerWidthRatio, int abTestingId, bool enableAdsTest,
                     TextCallback onRemoteConfigFetched, TextCallback onUserIdRespond);

    static void SetAdEnable(const std::vector<int32_t>& adformatIds);
    static bool IsBannerVisible();
    static void ShowBanner();
    static void HideBanner();
    static bool IsMediumRectangleVisible();
    static void ShowMediumRectangle(int align, int leftMarginInDp, int rightMarginInDp, int topMarginInDp,
                                    int bottomMarginInDp);
    static void HideMediumRectangle();
    static void DestoryMediumRectangle();
    static bool IsInterstitialAdAvailable();
    static void ShowInterstitialAd();
    static bool IsRewardedAdAvailable();
    static void ShowRewardedAd();
    static bool IsRewardedInterstitialAdAvailable();
    static void ShowRewardedInterstitialAd();
    static bool IsOpenAdAvailable();
    static void ShowOpenAd();

    static void LogMissionBegin(const std::string& missionId);
    static void LogMissionCompleted(const std::string& missionId);
    static void LogMissionFailed(const std::string& missionId, const std::string& cause);
    static void LogLevel(int level);
    static void LogEvent(const std::string& eventName, const std::string& paramName, const std::string& paramValue);
    static void LogEvent(const std::string& eventName, const std::string& paramName, int paramValue);
    static void LogEvent(const std::string& eventName, const std::string& paramName, float paramValue);
    static void LogEvent(const std::string& eventName, const std::string& paramName, double paramValue);
    static void LogEvent(const std::string& eventName, const StringMap& parameters);
    static void LogEvent(const std::string& eventName, const TypedParameters& parameters);
    static void UploadFile(const std::string& fileName, const std::vector<uint8_t>& bytes);
    static void UploadFile(const std::string& filePath);
    static void FixBaseCameraBug();
    static void SetBlacklistForPeloraAds(const std::vector<std::string>& devices);

    // A new "java.util.HashMap" holding the pairs as "java.lang.String"s, in order.
    static engine::AndroidJavaObject ToJavaMap(const StringMap& map);
    // Standard Base64 with padding.
    static std::string ToBase64(const std::vector<uint8_t>& bytes);
};

}  // namespace com::pelora
