/*
 * Uploads events and ad impressions to a configurable server as GET requests and keeps in
 * PlayerPrefs what the server answered but did not accept. LogEvent fills a record through
 * MakeEvent, Send turns it into a query, and Get starts the Fetch coroutine, which hands the body
 * to the callback that decides between success and storing. Identity, last tick, resend lines and
 * impressions are shared between calls through PlayerPrefs, while the base address is held in
 * memory. SetServerUrl has to come before anything is sent, since Get drops requests while the
 * address is empty.
 */
#include "game/services/GMS.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/AdvertisingId.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/WebRequest.h"
#include "engine/platform/WebUri.h"
#include "fmt/format.h"
#include "game/core/Utils.h"
#include "game/services/GMSExt.h"
#include "game/services/ServerUrl.h"

namespace zorby {

using brisko::Utils;
using engine::PlayerPrefs;

namespace {

std::string& ServerUrlSlot() {
    static std::string url;
    return url;
}

// Accepts only text that is a number from end to end: "12" passes, while "", "12x", " 12" and a
// value beyond int fail.
bool ParseInt(std::string_view text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

void GMS::SetServerUrl(std::string url) {
    static std::once_flag once;
    // Each engine run (each test) names its own server.
    std::call_once(once, [] { engine::Engine::AddResetHook([] { ServerUrlSlot().clear(); }); });
    while (!url.empty() && url.back() == '/') url.pop_back();
    // The address comes from an option or a preference and the event paths and the install's
    // identity are appended to it, so it is checked here, whoever the caller.
    if (!url.empty() && !brisko::IsPlainBaseUrl(url)) {
        engine::Log::Error("GMS: the event server setting is not a plain http(s) address; nothing is sent");
        url.clear();
    }
    // A rejected address arrives here empty and so replaces an earlier valid one.
    ServerUrlSlot() = std::move(url);
}

const std::string& GMS::serverUrl() { return ServerUrlSlot(); }

void GMS::Init() { hasInit = true; }

// ---------------------------------------------------------------- identity

std::string GMS::UID() {
    std::string uid = PlayerPrefs::GetString(kUidKey);
    if (uid.empty()) {
        uid = Utils::NewObjectId();
        PlayerPrefs::SetString(kUidKey, uid);
    }
    return uid;
}

// The fallback is not stored, so an advertising id adopted later takes over on the next call.
std::string GMS::AdId() {
    std::string id = PlayerPrefs::GetString(kAdIdKey);
    return id.empty() ? UID() : id;
}

int GMS::AbTestId() const { return PlayerPrefs::GetInt(GMSExt::GroupKey(), -1); }

// The engine reports no system language, so a country is only known once stored.
std::string GMS::Geo() const { return PlayerPrefs::GetString(kGeoKey, "??"); }

void GMS::RequestGeo() { PlayerPrefs::SetString(kGeoKey, "CN"); }

void GMS::RequestAdvertisingId() {
    if (!PlayerPrefs::GetString(kAdIdKey).empty()) return;
    engine::AdvertisingId::RequestAsync([](const std::string& id, bool trackingEnabled, const std::string& error) {
        if (!error.empty()) {
            engine::Log::Warning("GMS: no advertising id ({})", error);
            return;
        }
        // Checked again because the answer comes later: of two overlapping requests, the first id
        // stored stays.
        if (trackingEnabled && !id.empty() && PlayerPrefs::GetString(kAdIdKey).empty())
            PlayerPrefs::SetString(kAdIdKey, id);
    });
}

// ---------------------------------------------------------------- events

GMSEvent GMS::MakeEvent(int addtime, int evtCode, std::string evtData) {
    GMSEvent e;
    e.uid = UID();
    e.ad_id = AdId();
    e.pf = static_cast<int>(engine::Application::platform());
    e.abtest_id = AbTestId();
    e.game_ver = engine::Application::version();
    e.evt_code = evtCode;
    e.evt_data = std::move(evtData);
    e.addtime = addtime;
    e.gms_ver = GMS_VER;
    return e;
}

void GMS::LogEvent(int evtCode, const std::string& evtData, Respond respond) {
    LogEvent(Utils::timestamp(), evtCode, evtData, std::move(respond));
}

void GMS::LogEvent(int timestamp, int evtCode, const std::string& evtData, Respond respond) {
    Send(MakeEvent(timestamp, evtCode, evtData), std::move(respond));
}

void GMS::Send(const GMSEvent& evt, Respond respond) {
    Query query = {{"id", evt.uid},
                   {"ad", evt.ad_id},
                   {"pf", std::to_string(evt.pf)},
                   {"ab", std::to_string(evt.abtest_id)},
                   {"gv", evt.game_ver},
                   {"ec", std::to_string(evt.evt_code)},
                   {"ed", evt.evt_data},
                   {"ts", std::to_string(evt.addtime)},
                   {"gm", std::to_string(evt.gms_ver)}};
    // The handler can run after the caller has returned, so it holds its own copy of the event;
    // that copy is what StoreForResend writes if the body is not exactly "OK".
    Get(kEventPath, query, [this, evt, respond = std::move(respond)](const std::string& body) {
        const bool ok = body == "OK";
        if (!ok) StoreForResend(evt);
        if (respond) respond(ok);
    });
}

void GMS::StoreForResend(const GMSEvent& evt) {
    // Only time, code and data are kept, one event a line: a tick becomes "1700000000&2&".
    PlayerPrefs::SetString(kResendKey, PlayerPrefs::GetString(kResendKey) +
                                           fmt::format("{}&{}&{}\n", evt.addtime, evt.evt_code, evt.evt_data));
}

void GMS::ResendEvent() {
    std::string store = PlayerPrefs::GetString(kResendKey);
    if (store.empty()) return;
    const size_t eol = store.find('\n');
    const std::string line = store.substr(0, eol);
    // The line leaves the store before it is parsed, so an unreadable one cannot block those
    // behind it.
    PlayerPrefs::SetString(kResendKey, eol == std::string::npos ? "" : store.substr(eol + 1));

    // The data itself may hold '&': only the first two split the line.
    const size_t a = line.find('&');
    // For "1700000000&2&a&b", a is 10 and b is 12, which gives code 2 and data "a&b".
    const size_t b = a == std::string::npos ? a : line.find('&', a + 1);
    int addtime = 0, code = 0;
    // The test of b comes first: it also covers a missing a, and so keeps substr from starting
    // beyond the line.
    if (b == std::string::npos || !ParseInt(std::string_view(line).substr(0, a), addtime) ||
        !ParseInt(std::string_view(line).substr(a + 1, b - a - 1), code)) {
        engine::Log::Warning("GMS: dropped a stored event that does not read as time&code&data");
        return;
    }
    // Time, code and data come from the store, while identity and versions are those of now. A
    // second refusal appends the event at the end of the queue.
    Send(MakeEvent(addtime, code, line.substr(b + 1)), nullptr);
}

void GMS::Tick() {
    LogEvent(EVT_TICK, "", [](bool success) {
        // A refused tick leaves the old time in place, so Report still finds it due.
        if (success) PlayerPrefs::SetInt(kTickKey, Utils::timestamp());
    });
}

void GMS::Report() {
    // With no tick stored the difference exceeds int, for example 1700000000 + 2147483648, hence
    // the 64-bit arithmetic.
    const int64_t last = PlayerPrefs::GetInt(kTickKey, std::numeric_limits<int>::min());
    if (static_cast<int64_t>(Utils::timestamp()) - last > kTickIntervalSeconds) Tick();
}

void GMS::OnReachabilityChanged(bool reachable) {
    if (reachable && hasInit) Tick();
}

// ---------------------------------------------------------------- impressions and clock

void GMS::LogAdImp(const std::string& adUnit) {
    PlayerPrefs::SetString(kAdImpsKey, PlayerPrefs::GetString(kAdImpsKey) + "," + adUnit);
}

void GMS::ReportAdImps() {
    std::string list = PlayerPrefs::GetString(kAdImpsKey);
    if (list.empty()) return;
    // Cleared before sending, so impressions noted while the request runs start a new list and are
    // not sent twice.
    PlayerPrefs::SetString(kAdImpsKey, "");
    // The stored ",a,b" becomes "a,b"; a refused list goes back behind newer entries, ",c"
    // becoming ",c,a,b".
    list.erase(0, list.find_first_not_of(','));
    Query query = {{"id", UID()}, {"ts", std::to_string(Utils::timestamp())}, {"ad", list}};
    Get(kEventPath, query, [list](const std::string& body) {
        if (body == "OK") return;
        PlayerPrefs::SetString(kAdImpsKey, PlayerPrefs::GetString(kAdImpsKey) + "," + list);
    });
}

void GMS::RequestServerTime() {
    Get(kTimePath, {}, [](const std::string& body) { Utils::SyncTime(body); });
}

// ---------------------------------------------------------------- transport

void GMS::Get(const std::string& path, const Query& query, BodyHandler onBody) {
    // onBody is not called here, so an event logged while the client is off is neither answered
    // nor stored.
    if (serverUrl().empty()) {
        engine::Log::Warning("GMS: no event server is set; {} is not sent", path);
        return;
    }
    std::string url = serverUrl() + path;
    for (size_t i = 0; i < query.size(); ++i)
        url += (i == 0 ? "?" : "&") + query[i].first + "=" + engine::EscapeUriComponent(query[i].second);
    auto request = engine::WebRequest::Get(std::move(url));
    request->Send();
    StartCoroutine(Fetch(std::move(request), std::move(onBody)));
}

engine::Routine GMS::Fetch(std::shared_ptr<engine::WebRequest> request, BodyHandler onBody) {
    co_await request;
    // The address carries the install id, so only the reason is logged.
    if (request->result() != engine::WebRequest::Result::Success || request->responseCode() >= 400) {
        engine::Log::Warning("GMS: request failed ({} {})", ToString(request->result()),
                             request->error().empty() ? std::to_string(request->responseCode()) : request->error());
        co_return;
    }
    onBody(request->text());
}

}  // namespace zorby
