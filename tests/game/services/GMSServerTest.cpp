/*
 * Runs the GMS client against a local HTTP server and checks the exact request targets, the stored
 * preferences and the log. The fixture freezes the clock and presets the install id and group, so
 * a complete query string can be predicted. A test sets the server's reply, calls the client,
 * pumps frames with Await and then takes the recorded targets. Server threads record the requests
 * while the test thread runs the engine, so the target list is shared under a mutex. The last test
 * does without the fixture and looks at ids and country with nothing preset.
 */
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/WebRequest.h"
#include "engine/testing/Harness.h"
#include "fmt/format.h"
#include "game/core/Utils.h"
#include "game/services/GMS.h"
#include "game/services/GMSExt.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"

using namespace zorby;
using brisko::Utils;
using engine::PlayerPrefs;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// 1,800,000,000 is 2027-01-15T08:00:00Z, ten seconds before the time the server gives for /dt.
constexpr int kNow = 1'800'000'000;

// A stand-in event server on 127.0.0.1: notes every request target and answers with
// `reply`.
class EventServer {
public:
    // The port is bound and the routes are set before the thread starts to listen, so Url() is
    // valid as soon as the constructor returns. The closing loop waits up to about two seconds for
    // the server to run.
    EventServer() {
        port = server.bind_to_any_port("127.0.0.1");
        server.set_keep_alive_max_count(1);  // no idle connection holds up Stop
        auto handler = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            // The target is the raw path and query, still percent-encoded, which lets tests check
            // the encoding itself; req.path has no query.
            targets.push_back(req.target);
            res.set_content(req.path == "/dt" ? "2027-01-15T08:00:10Z" : reply, "text/plain");
        };
        server.Get("/gmsse", handler);
        server.Get("/dt", handler);
        thread = std::thread([this] { server.listen_after_bind(); });
        for (int i = 0; i < 2000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~EventServer() { Stop(); }
    // May be called twice: a test can stop the server early and the destructor calls this again,
    // when the thread is no longer joinable.
    void Stop() {
        server.stop();
        if (thread.joinable()) thread.join();
    }
    // Empties the list as it returns it, so the next Take and the next Await count from zero
    // again.
    std::vector<std::string> Take() {
        std::lock_guard lock(mutex);
        return std::exchange(targets, {});
    }
    std::string Url() const { return fmt::format("http://127.0.0.1:{}/", port); }

    std::mutex mutex;
    std::vector<std::string> targets;
    std::string reply = "OK";
    httplib::Server server;
    int port = 0;
    std::thread thread;
};

class GMSClient : public ::testing::Test {
protected:
    // These presets feed Query: the uid gives id=u1, and also ad=u1 because no ad id is stored;
    // the group gives ab=2; the frozen clock gives ts.
    GMSClient() {
        Utils::SetClock([] { return std::chrono::system_clock::time_point(std::chrono::seconds(kNow)); });
        GMS::SetServerUrl(server.Url());
        PlayerPrefs::SetString(GMS::kUidKey, "u1");
        PlayerPrefs::SetInt(GMSExt::GroupKey(), 2);
        gms = GMS::Instance();
    }
    // The clock is set through a static function and would otherwise outlive this test.
    ~GMSClient() override { Utils::ResetClock(); }
    // Runs frames until the server has seen `n` requests and every answer has reached the
    // client (both bounded, so a broken client fails instead of hanging), then a few more
    // so the answers have been handled.
    void Await(size_t n) {
        for (int i = 0; i < 3000; ++i) {
            {
                // The count covers requests since the last Take. When fewer than `n` come, the i >
                // 10 clause ends the wait once nothing is in flight. The lock is dropped before
                // the frame step, so the handler can record meanwhile.
                std::lock_guard lock(server.mutex);
                // Nothing in flight and either the requests arrived or none was ever sent.
                if (engine::WebRequest::InFlight() == 0 && (server.targets.size() >= n || i > 10)) break;
            }
            t.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        t.Step(5);
    }
    // `data` must be passed already percent-encoded, since it is pasted in as it stands.
    std::string Query(int code, const std::string& data, int ts = kNow) {
        return fmt::format("/gmsse?id=u1&ad=u1&pf={}&ab=2&gv={}&ec={}&ed={}&ts={}&gm=1",
                           static_cast<int>(engine::Application::platform()), engine::Application::version(), code,
                           data, ts);
    }

    // The engine and server are declared first, so both are up when the constructor body uses
    // them; destruction runs in reverse and stops the server before the engine goes.
    engine::testing::TestEngine t;
    EventServer server;
    GMS* gms = nullptr;
    std::vector<bool> responds;
};

}  // namespace

TEST_F(GMSClient, AnAcceptedEventIsSentInFieldOrderWithItsValuesEncoded) {
    gms->LogEvent(GMS::EVT_SIGNUP, "a b&c=d/é", [this](bool ok) { responds.push_back(ok); });
    Await(1);
    EXPECT_THAT(server.Take(), ElementsAre(Query(1, "a%20b%26c%3Dd%2F%C3%A9")));
    EXPECT_THAT(responds, ElementsAre(true));
    EXPECT_EQ(PlayerPrefs::GetString(GMS::kResendKey), "");
}

// A refusal is a completed request whose body is not the accepted one, here "busy". The callback
// gets false and the event goes to the store.
TEST_F(GMSClient, ARefusedEventIsStoredAndResentFromTheStore) {
    server.reply = "busy";
    // One after the other: two requests in flight together may be answered in either order.
    gms->LogEvent(1'700'000'000, 3, "x&y", [this](bool ok) { responds.push_back(ok); });
    Await(1);
    gms->LogEvent(1'700'000'005, 4, "", nullptr);
    // Two, not one, because the first request has not been taken yet.
    Await(2);
    server.Take();
    EXPECT_THAT(responds, ElementsAre(false));
    // One line per event: time, code, data. The data is stored unencoded, so its own & must
    // survive reading; the resend below sends x%26y, not just x.
    EXPECT_EQ(PlayerPrefs::GetString(GMS::kResendKey), "1700000000&3&x&y\n1700000005&4&\n");

    server.reply = "OK";
    // One call sends the oldest entry alone, under its original time, and leaves the second in the
    // store.
    gms->ResendEvent();
    Await(1);
    EXPECT_THAT(server.Take(), ElementsAre(Query(3, "x%26y", 1'700'000'000)));
    EXPECT_EQ(PlayerPrefs::GetString(GMS::kResendKey), "1700000005&4&\n");

    PlayerPrefs::SetString(GMS::kResendKey, "garbage\n");
    gms->ResendEvent();
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Warning, "dropped a stored event"));
    EXPECT_EQ(PlayerPrefs::GetString(GMS::kResendKey), "");
}

// Unlike a refusal, a connection that fails neither calls the handler nor stores the event.
TEST_F(GMSClient, AFailedTransferLeavesNoTraceAndCallsNothing) {
    server.Stop();
    gms->LogEvent(GMS::EVT_SIGNUP, "lost", [this](bool ok) { responds.push_back(ok); });
    for (int i = 0; i < 300 && !t.log().Contains("GMS: request failed"); ++i) {
        t.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Warning, "GMS: request failed"));
    EXPECT_FALSE(t.log().Contains("u1"));  // the install id stays out of the log
    EXPECT_THAT(responds, IsEmpty());
    EXPECT_EQ(PlayerPrefs::GetString(GMS::kResendKey), "");
}

TEST_F(GMSClient, TicksAtMostHourlyAndRemembersTheLastSuccess) {
    gms->Report();  // never ticked
    Await(1);
    EXPECT_THAT(server.Take(), ElementsAre(Query(GMS::EVT_TICK, "")));
    EXPECT_EQ(PlayerPrefs::GetInt(GMS::kTickKey), kNow);

    // Exactly 3600 seconds is still too soon; the next tick needs 3601.
    PlayerPrefs::SetInt(GMS::kTickKey, kNow - 3600);
    gms->Report();
    gms->OnReachabilityChanged(true);  // not initialised yet
    Await(1);
    EXPECT_THAT(server.Take(), IsEmpty());
    PlayerPrefs::SetInt(GMS::kTickKey, kNow - 3601);
    gms->Report();
    Await(1);
    EXPECT_EQ(server.Take().size(), 1u);
}

TEST_F(GMSClient, ImpressionsAreReportedTogetherAndPutBackWhenRefused) {
    gms->LogAdImp("unitA");
    gms->LogAdImp("unitB");
    server.reply = "no";
    gms->ReportAdImps();
    // The list is emptied on sending, not on the answer, so an impression logged meanwhile starts
    // a new list.
    EXPECT_EQ(PlayerPrefs::GetString(GMS::kAdImpsKey), "");
    gms->LogAdImp("unitC");  // arrives while the report is in flight
    Await(1);
    EXPECT_THAT(server.Take(), ElementsAre(fmt::format("/gmsse?id=u1&ts={}&ad=unitA%2CunitB", kNow)));
    // The refused units are appended behind the newer unitC. The stored list starts with a comma,
    // which the request leaves out.
    EXPECT_EQ(PlayerPrefs::GetString(GMS::kAdImpsKey), ",unitC,unitA,unitB");

    server.reply = "OK";
    gms->ReportAdImps();
    Await(1);
    EXPECT_THAT(server.Take(), ElementsAre(fmt::format("/gmsse?id=u1&ts={}&ad=unitC%2CunitA%2CunitB", kNow)));
    EXPECT_EQ(PlayerPrefs::GetString(GMS::kAdImpsKey), "");
}

TEST_F(GMSClient, TheServerClockIsAdopted) {
    gms->RequestServerTime();
    Await(1);
    EXPECT_THAT(server.Take(), ElementsAre("/dt"));
    EXPECT_EQ(Utils::timestamp(), kNow + 10);
}

// The refused forms have a query, user info, a space, a fragment, no scheme or a scheme other than
// http. A refusal also clears the address set before, so events stop.
TEST_F(GMSClient, OnlyAPlainHttpAddressTurnsTheClientOn) {
    const std::string host = fmt::format("127.0.0.1:{}", server.port);
    const std::string refused[] = {
        "http://" + host + "/?to=elsewhere", "http://user:secret@" + host, "http://" + host + "/a b",
        "http://" + host + "#x", host, "file:///tmp/events",
    };
    for (const std::string& address : refused) {
        SCOPED_TRACE(address);
        t.log().Clear();
        GMS::SetServerUrl(address);
        EXPECT_EQ(GMS::serverUrl(), "");
        EXPECT_EQ(t.log().Count(engine::LogLevel::Error), 1);
        EXPECT_FALSE(t.log().Contains("secret"));
        gms->LogEvent(GMS::EVT_SIGNUP, "", nullptr);
        EXPECT_TRUE(t.log().Contains(engine::LogLevel::Warning, "no event server is set"));
    }
    Await(0);
    EXPECT_THAT(server.Take(), IsEmpty());

    GMS::SetServerUrl("http://" + host + "/");
    // The trailing slash is dropped, which keeps "/gmsse" from following a double slash.
    EXPECT_EQ(GMS::serverUrl(), "http://" + host);
    gms->LogEvent(GMS::EVT_TICK, "", nullptr);
    Await(1);
    EXPECT_THAT(server.Take(), ElementsAre(Query(GMS::EVT_TICK, "")));
}

// The first UID call creates and saves a 24-character id, and later calls return the same one.
// AdId falls back to it until an ad id is stored.
TEST(GMSIdentity, IdsAndCountryComeFromThePreferencesWithTheirFallbacks) {
    engine::testing::TestEngine t;
    GMS* gms = GMS::Instance();
    const std::string uid = gms->UID();
    EXPECT_EQ(uid.size(), 24u);
    EXPECT_EQ(gms->UID(), uid);
    EXPECT_EQ(PlayerPrefs::GetString(GMS::kUidKey), uid);
    EXPECT_EQ(gms->AdId(), uid);
    PlayerPrefs::SetString(GMS::kAdIdKey, "ad-7");
    EXPECT_EQ(gms->AdId(), "ad-7");
    EXPECT_EQ(gms->AbTestId(), -1);
    EXPECT_EQ(gms->Geo(), "??");
    EXPECT_FALSE(gms->IsChinese());
    gms->RequestGeo();
    EXPECT_TRUE(gms->IsChinese());

    // Without a server address nothing goes out.
    gms->LogEvent(GMS::EVT_SIGNUP, "", nullptr);
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Warning, "no event server is set"));
}
