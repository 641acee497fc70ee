// The SDK's entry class as the bridge sees it: one static method per call of the game, each
// checking its arguments before the simulation acts on them.
#include <array>
#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/core/Log.h"
#include "engine/platform/AndroidBridge.h"
#include "sdk/SdkCore.h"

namespace sdk {
namespace {

using engine::AndroidBridge;
using engine::JavaArgs;
using engine::JavaObject;
using engine::JavaValue;
using engine::Log;
using Proxy = std::shared_ptr<engine::AndroidJavaProxy>;
using Object = std::shared_ptr<JavaObject>;

// Reads the arguments as the given types, in order; false (logged) when they do not fit.
template <class... T>
bool Read(const std::string& method, const JavaArgs& args, T&... out) {
    // The size test comes first and && stops at the first misfit, so args is never indexed past
    // its end. With no types given, sizeof...(T) is 0 and only an empty list passes. On false, the
    // leading values may already be written, so callers must use none of them.
    size_t i = 0;
    bool ok = args.size() == sizeof...(T) && (args[i++].TryAs(out) && ...);
    if (!ok) Log::Error("Pelora SDK: {} does not take {}", method, args.Signature());
    return ok;
}

bool IsCallbackProxy(const std::string& method, const Proxy& proxy) {
    if (proxy && proxy->javaInterface() == SimulatedSdk::kCallbackInterface) return true;
    Log::Error("Pelora SDK: {} needs a proxy of {}", method, SimulatedSdk::kCallbackInterface);
    return false;
}

// The pairs of a java.util.HashMap as text; an entry that is not text on both sides is
// logged and left out.
nlohmann::ordered_json MapToJson(const std::string& method, const Object& map) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [k, v] : AndroidBridge::MapEntries(map)) {
        std::string key, value;
        // A null key is refused by its own test, while a null value is left to TryAs. One misfit
        // costs only its own entry, not the whole event.
        if (k.isNull() || !k.TryAs(key) || !v.TryAs(value)) {
            Log::Warning("Pelora SDK: {} skips a map entry of {} to {}", method, k.TypeName(), v.TypeName());
            continue;
        }
        out[key] = value;
    }
    return out;
}

// The class name must match exactly, so a null object or another kind of map is refused. Callers
// run this before MapToJson, which reads the entries without a check of its own.
bool IsJavaMap(const std::string& method, const Object& map) {
    if (map && map->className() == "java.util.HashMap") return true;
    Log::Error("Pelora SDK: {} needs a java.util.HashMap", method);
    return false;
}

// Turns numbers, booleans and text into JSON of the same kind; whatever else the value holds
// becomes null, which LogEvent takes as the sign of an unusable argument.
nlohmann::ordered_json Scalar(const JavaValue& v) {
    return std::visit(
        [](const auto& x) -> nlohmann::ordered_json {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) return x;
            else return nullptr;
        },
        v.storage());
}

// The decoded length of standard Base64 text; -1 when it is not Base64.
long Base64Length(const std::string& text) {
    // Counts without decoding: each four characters stand for three bytes, less one for each '='.
    // "QUI=" gives 4 / 4 * 3 - 1 = 2, and empty text gives 0.
    if (text.size() % 4 != 0) return -1;
    size_t pad = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool digit = std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/';
        // Padding may stand only in the last two places, and once it has begun no digit may
        // follow, so "QQ==" passes while "QQ=A" and "Q=QQ" fail.
        if (c == '=' && i + 2 >= text.size()) ++pad;
        else if (!digit || pad) return -1;
    }
    return static_cast<long>(text.size() / 4 * 3 - pad);
}

using Method = std::function<JavaValue(SdkCore&, const std::string& name, const JavaArgs&)>;

// A query or command without arguments.
Method NoArgs(std::function<JavaValue(SdkCore&)> fn) {
    // The wrapper owns fn, since the result outlives this call in the method table. Unexpected
    // arguments are logged by Read and give an empty value, without running fn.
    return [fn = std::move(fn)](SdkCore& core, const std::string& name, const JavaArgs& a) -> JavaValue {
        if (!Read(name, a)) return {};
        return fn(core);
    };
}

Method Availability(Format f) {
    return NoArgs([f](SdkCore& c) { return JavaValue(c.IsAvailable(f)); });
}

Method Shows(Format f) {
    return NoArgs([f](SdkCore& c) {
        c.Show(f);
        return JavaValue();
    });
}

JavaValue Init(SdkCore& core, const std::string& name, const JavaArgs& a) {
    Object activity, player;
    int32_t style = 0, ab = 0;
    float ratio = 0.0f;
    Proxy proxy;
    bool test = false;
    // The order of the variables here is the argument order the game must use. If either check
    // fails the SDK stays unstarted, so a later correct init can still succeed.
    if (!Read(name, a, activity, player, style, ratio, proxy, ab, test) || !IsCallbackProxy(name, proxy)) return {};
    if (!activity || !player) Log::Warning("Pelora SDK: init without an activity or a player object");
    core.Init(style, ratio, proxy, ab, test);
    return {};
}

JavaValue InitData(SdkCore& core, const std::string& name, const JavaArgs& a) {
    Object activity;
    Proxy proxy;
    int32_t ab = 0;
    if (!Read(name, a, activity, proxy, ab) || !IsCallbackProxy(name, proxy)) return {};
    core.InitData(proxy, ab);
    return {};
}

JavaValue ShowMediumRectangle(SdkCore& core, const std::string& name, const JavaArgs& a) {
    int32_t align = 0;
    std::array<int, 4> m{};
    if (Read(name, a, align, m[0], m[1], m[2], m[3])) core.ShowMediumRectangle(align, m);
    return {};
}

JavaValue SetAdEnable(SdkCore& core, const std::string& name, const JavaArgs& a) {
    std::vector<int32_t> ids;
    if (Read(name, a, ids)) core.SetAdEnable(ids);
    return {};
}

// ---- analytics

JavaValue Mission(SdkCore& core, const std::string& name, const JavaArgs& a) {
    std::string mission;
    // The method's own name becomes the "call" field of the line, which lets one handler serve
    // both logMissionBegin and logMissionCompleted.
    if (Read(name, a, mission)) core.Analytics(name.c_str(), {{"mission", mission}});
    return {};
}

JavaValue MissionFailed(SdkCore& core, const std::string& name, const JavaArgs& a) {
    std::string mission, cause;
    if (Read(name, a, mission, cause)) core.Analytics(name.c_str(), {{"mission", mission}, {"cause", cause}});
    return {};
}

JavaValue Level(SdkCore& core, const std::string& name, const JavaArgs& a) {
    int32_t level = 0;
    if (Read(name, a, level)) core.Analytics(name.c_str(), {{"level", level}});
    return {};
}

JavaValue LogEvent(SdkCore& core, const std::string& name, const JavaArgs& a) {
    std::string event;
    // The argument count picks the form: two are an event and a map of text pairs, three are an
    // event with one named value.
    if (a.size() == 2) {
        Object map;
        if (Read(name, a, event, map) && IsJavaMap(name, map))
            core.Analytics(name.c_str(), {{"event", event}, {"params", MapToJson(name, map)}});
        return {};
    }
    std::string param;
    // The third argument may be a number or text, so it cannot go through Read and is tested with
    // Scalar instead. The size test must stay first, as the others index up to a[2].
    if (a.size() != 3 || !a[0].TryAs(event) || !a[1].TryAs(param) || Scalar(a[2]).is_null()) {
        Log::Error("Pelora SDK: {} does not take {}", name, a.Signature());
        return {};
    }
    nlohmann::ordered_json params;
    // The value keeps its JSON type: ("shop", "coins", 5) gives params {"coins":5}, where the map
    // form takes text only.
    params[param] = Scalar(a[2]);
    core.Analytics(name.c_str(), {{"event", event}, {"params", params}});
    return {};
}

JavaValue LogEventWithTypes(SdkCore& core, const std::string& name, const JavaArgs& a) {
    std::string event;
    Object values, types;
    if (Read(name, a, event, values, types) && IsJavaMap(name, values) && IsJavaMap(name, types))
        core.Analytics(name.c_str(),
                       {{"event", event}, {"params", MapToJson(name, values)}, {"types", MapToJson(name, types)}});
    return {};
}

JavaValue UploadFile(SdkCore& core, const std::string& name, const JavaArgs& a) {
    std::string file, data;
    if (a.size() == 1) {
        // Only the name is noted; the simulation reads nothing from the given path.
        if (Read(name, a, file)) core.Analytics(name.c_str(), {{"path", file}});
        return {};
    }
    if (!Read(name, a, file, data)) return {};
    // Only the size of the content is logged, so the text is checked and measured but never
    // decoded.
    long bytes = Base64Length(data);
    if (bytes < 0) {
        Log::Error("Pelora SDK: {}('{}') was given text that is not Base64", name, file);
        return {};
    }
    core.Analytics(name.c_str(), {{"file", file}, {"bytes", bytes}});
    return {};
}

JavaValue FixBaseCameraBug(SdkCore&, const std::string& name, const JavaArgs& a) {
    Object player;
    if (Read(name, a, player) && !player) Log::Warning("Pelora SDK: {} without a player object", name);
    return {};
}

const std::map<std::string, Method>& Methods() {
    auto command = [](void (SdkCore::*fn)()) {
        return NoArgs([fn](SdkCore& c) {
            (c.*fn)();
            return JavaValue();
        });
    };
    // The keys are the names the game calls through the bridge and must match letter for letter,
    // "destoryMediumRectangle" included. The table is built on first use and shared after that.
    static const std::map<std::string, Method> table = {
        {"init", Init},
        {"initPeloraData", InitData},
        {"setAdEnable", SetAdEnable},
        {"isBannerVisible", NoArgs([](SdkCore& c) { return JavaValue(c.IsVisible(Format::Banner)); })},
        {"showBanner", NoArgs([](SdkCore& c) {
             // Only the wish is stored, so a banner asked for before it has loaded appears once it
             // has.
             c.SetBannerWanted(true);
             return JavaValue();
         })},
        {"hideBanner", NoArgs([](SdkCore& c) {
             c.SetBannerWanted(false);
             return JavaValue();
         })},
        {"isMediumRectangleVisible", NoArgs([](SdkCore& c) { return JavaValue(c.IsVisible(Format::MediumRectangle)); })},
        {"showMediumRectangle", ShowMediumRectangle},
        {"hideMediumRectangle", command(&SdkCore::HideMediumRectangle)},
        {"destoryMediumRectangle", command(&SdkCore::DestroyMediumRectangle)},
        {"isInterstitialAdAvailable", Availability(Format::Interstitial)},
        {"showInterstitialAd", Shows(Format::Interstitial)},
        {"isRewardedAdAvailable", Availability(Format::Rewarded)},
        {"showRewardedAd", Shows(Format::Rewarded)},
        {"isRewardedInterstitialAdAvailable", Availability(Format::RewardedInterstitial)},
        {"showRewardedInterstitialAd", Shows(Format::RewardedInterstitial)},
        {"isOpenAdAvailable", Availability(Format::OpenAd)},
        {"showOpenAd", Shows(Format::OpenAd)},
        {"logMissionBegin", Mission},
        {"logMissionCompleted", Mission},
        {"logMissionFailed", MissionFailed},
        {"logLevel", Level},
        {"logEvent", LogEvent},
        {"logEventWithTypes", LogEventWithTypes},
        {"uploadFile", UploadFile},
        {"fixBaseCameraBug", FixBaseCameraBug},
    };
    return table;
}

}  // namespace

// Publishes the entry class with every method bound to `core`.
std::shared_ptr<const engine::JavaClass> RegisterInvoker(const std::shared_ptr<SdkCore>& core) {
    AndroidBridge::RegisterClass(SimulatedSdk::kInvokerClass, [&core](engine::JavaClass& c) {
        for (const auto& [name, method] : Methods()) {
            // Each closure holds its own shared_ptr to the core, so the core lives at least as
            // long as the registered methods. The name and handler are copied too, so nothing
            // refers back to the table.
            c.StaticMethod(name, [core, name = name, method = method](const JavaArgs& args) -> JavaValue {
                // Tested before the journal and the handler, so a late call returns an empty value
                // and changes nothing in the core.
                if (core->isShutDown()) {
                    Log::Warning("Pelora SDK: {} after shutdown is ignored", name);
                    return {};
                }
                // Recorded before the handler checks the arguments, so the journal also shows
                // calls that are then refused.
                core->Record(name, args);
                return method(*core, name, args);
            });
        }
    });
    return AndroidBridge::FindClass(SimulatedSdk::kInvokerClass);
}

}  // namespace sdk
