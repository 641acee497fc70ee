#pragma once
// The process-wide analytics service. The game's events go to the native SDK (GMSExt); this
// object also holds the client of our own event server: install identity, event upload with
// a resend store, ad-impression reports and the server clock. No game flow starts the
// client yet; boot only marks the service initialised.
//
// The server's base address is a setting (SetServerUrl, "https://host[:port]"); while it is
// empty, which it is by default, nothing is sent. Every query value is percent-encoded.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/routine/Routine.h"
#include "game/core/Singleton.h"

namespace engine {
class WebRequest;
}

namespace zorby {

// One event as the server receives it, fields in the order they are sent.
struct GMSEvent {
    std::string uid;
    std::string ad_id;
    int pf = 0;          // the engine's platform code
    int abtest_id = -1;  // the experiment group, -1 when none is stored
    std::string game_ver;
    int evt_code = 0;
    std::string evt_data;
    int addtime = 0;  // seconds of Utils::timestamp
    int gms_ver = 1;
};

class GMS : public brisko::MonoSingleten<GMS> {
public:
    static constexpr const char* kTypeName = "GMS";
    static constexpr int GMS_VER = 1;
    static constexpr int EVT_SIGNUP = 1;
    static constexpr int EVT_TICK = 2;
    static constexpr int EVT_FOCUS_GAIN = 3;
    static constexpr int EVT_FOCUS_LOSE = 4;
    static constexpr const char* kUidKey = "GMS_UID_NEW2";
    static constexpr const char* kAdIdKey = "GMS_ADID";
    static constexpr const char* kGeoKey = "GMS_GEO";
    static constexpr const char* kTickKey = "GMS_TICK";
    static constexpr const char* kResendKey = "RESEND_EVTS_KEY";
    static constexpr const char* kAdImpsKey = "ADUNIT_IMPS";
    static constexpr const char* kEventPath = "/gmsse";
    static constexpr const char* kTimePath = "/dt";
    // A tick at most once an hour.
    static constexpr int kTickIntervalSeconds = 3600;

    using Respond = std::function<void(bool success)>;

    // Set at start-up.
    bool hasInit = false;

    // The event server's base address; empty turns the client off. Kept for the process. An
    // address that is not plain http(s) (a query, fragment, user part, spaces) is logged and
    // turns the client off too.
    static void SetServerUrl(std::string url);
    static const std::string& serverUrl();

    void Init();
    // Sends EVT_TICK; a success is remembered in "GMS_TICK".
    void Tick();
    // Ticks when the last successful tick is more than an hour old.
    void Report();
    // The platform reports a change of network reachability.
    void OnReachabilityChanged(bool reachable);
    // Sends one event stamped now. `respond` hears whether the server took it; a server that
    // answers anything but "OK" gets the event again through ResendEvent. A failed transfer
    // calls nothing and keeps nothing.
    void LogEvent(int evtCode, const std::string& evtData, Respond respond);
    void LogEvent(int timestamp, int evtCode, const std::string& evtData, Respond respond);
    // Sends the oldest stored event again.
    void ResendEvent();
    // Notes one impression of an ad unit for the next impression report.
    void LogAdImp(const std::string& adUnit);
    // Sends the noted impressions; they are put back unless the server takes them.
    void ReportAdImps();
    // Sets the game clock from the server's.
    void RequestServerTime();
    // Stores "CN" as the country.
    void RequestGeo();
    // Adopts the platform's advertising id once, when the player allows tracking.
    void RequestAdvertisingId();

    // The install id, made on first use.
    std::string UID();
    // The advertising id, the install id when none is known.
    std::string AdId();
    int AbTestId() const;
    std::string Geo() const;
    bool IsChinese() const { return Geo() == "CN"; }

private:
    using Query = std::vector<std::pair<std::string, std::string>>;
    using BodyHandler = std::function<void(const std::string& body)>;
    GMSEvent MakeEvent(int addtime, int evtCode, std::string evtData);
    void Send(const GMSEvent& evt, Respond respond);
    void StoreForResend(const GMSEvent& evt);
    // A GET of `path` with the query; onBody runs with the body of any answer below 400.
    void Get(const std::string& path, const Query& query, BodyHandler onBody);
    engine::Routine Fetch(std::shared_ptr<engine::WebRequest> request, BodyHandler onBody);
};

}  // namespace zorby
