#include "game/services/ContrastTest.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/AdvertisingId.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/testing/Harness.h"
#include "game/save/SaveManager.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "NetTestServer.h"

using namespace brisko;
using engine::PlayerPrefs;
using zorby_test::NetTestServer;
using zorby_test::StepUntil;

namespace {

engine::EngineSettings In(const engine::testing::TempDir& dir) {
    engine::EngineSettings s;
    s.persistentDir = dir.path();
    return s;
}

// The event server's signup endpoint: answers from a script, one per request (the last one
// repeats), and keeps the query of every request.
class SignupServer {
public:
    SignupServer() {
        http.server.Get("/signup.php", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            queries.push_back(req.params);
            std::string answer = answers.empty() ? "OK" : answers[std::min(queries.size(), answers.size()) - 1];
            res.set_content(answer, "text/plain");
        });
    }
    size_t count() {
        std::lock_guard lock(mutex);
        return queries.size();
    }
    std::multimap<std::string, std::string> Query(size_t i) {
        std::lock_guard lock(mutex);
        return queries.at(i);
    }

    NetTestServer http;
    std::mutex mutex;
    std::vector<std::string> answers;
    std::vector<std::multimap<std::string, std::string>> queries;
};

bool HasAttribution() { return PlayerPrefs::HasKey(ContrastTest::kAttributionKey); }

}  // namespace

TEST(ContrastTest, FirstStartDrawsAndStoresTheGroupTheNextKeepsIt) {
    engine::testing::TempDir dir;
    std::string key;
    {
        engine::testing::TestEngine t(In(dir));
        key = ContrastTest::CONTRAST_TEST_KEY();
        EXPECT_EQ(key, engine::Application::version() + "_contrast_test");
        EXPECT_FALSE(ContrastTest::Has(ContrastTest::PLAY_AD));  // no group yet

        EXPECT_EQ(ContrastTest::AssignGroup(), 12);
        EXPECT_EQ(PlayerPrefs::GetInt(key, -1), 12);
        EXPECT_EQ(PlayerPrefs::GetInt(ContrastTest::kNewKey, 0), 1);
        EXPECT_EQ(ContrastTest::mTestGroupId, 12);
        EXPECT_TRUE(ContrastTest::OverwriteTableData);
        EXPECT_TRUE(ContrastTest::PlayAD);
        EXPECT_TRUE(SaveManager::Instance().isInitialized());
        // Without an event server the signup is left for a later start.
        EXPECT_TRUE(t.log().Contains(engine::LogLevel::Warning, "no event server is set"));
        EXPECT_FALSE(SaveManager::Instance().globalConfig.sendSignUp);
    }
    {
        engine::testing::TestEngine t(In(dir));
        EXPECT_EQ(ContrastTest::mTestGroupId, -1);  // a new run starts without a group
        EXPECT_EQ(ContrastTest::AssignGroup(), 12);
        EXPECT_FALSE(PlayerPrefs::HasKey(ContrastTest::kNewKey));
        EXPECT_TRUE(ContrastTest::PlayAD);
        // A group from an older table is replaced by a fresh draw.
        PlayerPrefs::SetInt(key, 7);
        EXPECT_EQ(ContrastTest::AssignGroup(), 12);
        EXPECT_EQ(PlayerPrefs::GetInt(key, -1), 12);
        EXPECT_EQ(PlayerPrefs::GetInt(ContrastTest::kNewKey, 0), 1);
    }
}

TEST(ContrastTest, AnUnknownGroupLeavesTheSwitchesOffAndTheSaveClosed) {
    engine::testing::TestEngine t;
    EXPECT_TRUE(ContrastTest::ValidateGroupId(12));
    EXPECT_FALSE(ContrastTest::ValidateGroupId(99));
    ContrastTest unknown(99);
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "Unknow constrast test group id:99"));
    EXPECT_EQ(ContrastTest::mTestGroupId, 99);  // still the id the SDK and events see
    EXPECT_FALSE(ContrastTest::Has(ContrastTest::OVERWRITE_TABLEDATA));
    EXPECT_FALSE(ContrastTest::OverwriteTableData);
    EXPECT_FALSE(ContrastTest::PlayAD);
    EXPECT_FALSE(SaveManager::Instance().isInitialized());
}

TEST(ContrastTest, TheInstallSignsUpOnceAndKeepsItsAttribution) {
    engine::testing::TempDir dir;
    SignupServer signup;
    signup.answers = {"OK|spring_campaign\r\n"};
    std::string adid;
    {
        engine::testing::TestEngine t(In(dir));
        ContrastTest::SetEventServer(signup.http.Base() + "/");
        ContrastTest::AssignGroup();
        EXPECT_TRUE(SaveManager::Instance().globalConfig.sendSignUp);
        ASSERT_TRUE(StepUntil(t, HasAttribution));
        EXPECT_EQ(PlayerPrefs::GetString(ContrastTest::kAttributionKey), "spring_campaign");
        adid = PlayerPrefs::GetString(engine::AdvertisingId::kPrefsKey);
        ASSERT_FALSE(adid.empty());
        auto q = signup.Query(0);
        EXPECT_EQ(q, (std::multimap<std::string, std::string>{
                         {"adid", adid}, {"andmd5", ""}, {"taid", "1"}, {"gameid", "4"}}));
    }
    engine::testing::TestEngine t(In(dir));
    ContrastTest::SetEventServer(signup.http.Base());
    ContrastTest::AssignGroup();
    EXPECT_TRUE(SaveManager::Instance().globalConfig.sendSignUp);  // kept in the save file
    t.StepSeconds(1.0f);
    EXPECT_EQ(signup.count(), 1u);
    EXPECT_EQ(PlayerPrefs::GetString(ContrastTest::kAttributionKey), "spring_campaign");
}

TEST(ContrastTest, SignupAnswersAndRetries) {
    // Every query value is percent-encoded, so an id with reserved characters arrives whole
    // and adds no fields of its own.
    const std::string adid = "a b&gameid=9?x#y/%20ü+";
    struct Case {
        std::vector<std::string> answers;
        std::string attribution;  // after the first answer
        size_t requestsAfterRetryTime;
        std::string finalAttribution;
    };
    const Case cases[] = {
        {{"ok"}, "UNKNOW", 1, "UNKNOW"},
        {{"  Ok|organic|extra "}, "organic", 1, "organic"},
        {{"FAIL|x", "OK|late_campaign"}, "UNKNOW", 2, "late_campaign"},
        {{""}, "UNKNOW", 2, "UNKNOW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers.front());
        SignupServer signup;
        signup.answers = c.answers;
        engine::testing::TestEngine t;
        ContrastTest::SetEventServer(signup.http.Base());
        ContrastTest::SignupWithAttr(adid);
        ASSERT_TRUE(StepUntil(t, HasAttribution));
        EXPECT_EQ(PlayerPrefs::GetString(ContrastTest::kAttributionKey), c.attribution);
        auto q = signup.Query(0);
        EXPECT_EQ(q.size(), 4u);
        EXPECT_EQ(q.find("adid")->second, adid);
        EXPECT_EQ(q.find("gameid")->second, "4");

        // A retry waits five seconds of game time.
        t.StepSeconds(4.8f);
        EXPECT_EQ(signup.count(), 1u);
        t.StepSeconds(0.4f);
        ASSERT_TRUE(StepUntil(t, [&] {
            return signup.count() >= c.requestsAfterRetryTime &&
                   PlayerPrefs::GetString(ContrastTest::kAttributionKey) == c.finalAttribution;
        }));
        EXPECT_EQ(signup.count(), c.requestsAfterRetryTime);
        if (c.requestsAfterRetryTime > 1) {
            EXPECT_EQ(signup.Query(1).find("adid")->second, adid);
        }
    }
}

TEST(ContrastTest, AFailedSignupIsLoggedStoresNothingAndIsNotRetried) {
    NetTestServer closed;
    closed.Stop();
    engine::testing::TestEngine t;
    ContrastTest::SetEventServer(closed.Base());
    ContrastTest::SignupWithAttr("id");
    ASSERT_TRUE(StepUntil(t, [&] { return t.log().Contains(engine::LogLevel::Error, "HttpClient Error: "); }));
    t.StepSeconds(6.0f);
    EXPECT_FALSE(HasAttribution());
    EXPECT_EQ(t.log().Count(engine::LogLevel::Error), 1);
}

TEST(ContrastTest, TheEventServerIsAPlainHttpAddressFromTheSetterOrThePreferences) {
    engine::testing::TestEngine t;
    struct Case {
        std::string setting;
        std::string server;
    };
    const Case cases[] = {
        {"", ""},
        {"https://events.test//", "https://events.test"},
        {"http://127.0.0.1:8080/api/", "http://127.0.0.1:8080/api"},
        {"ftp://events.test", ""},
        {"events.test", ""},
        {"http://events.test/?to=elsewhere", ""},
        {"http://user:secret@events.test", ""},
        {"http://events.test/a b", ""},
        {"http:///path", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        t.log().Clear();
        PlayerPrefs::SetString(ContrastTest::kEventServerKey, c.setting);
        EXPECT_EQ(ContrastTest::EventServer(), c.server);
        // A setting that is there but unusable is reported, without echoing it.
        bool refused = !c.setting.empty() && c.server.empty();
        EXPECT_EQ(t.log().Count(engine::LogLevel::Error), refused ? 1 : 0);
        EXPECT_FALSE(t.log().Contains("secret"));
    }
    PlayerPrefs::SetString(ContrastTest::kEventServerKey, "http://from.prefs");
    ContrastTest::SetEventServer("http://from.setter");
    EXPECT_EQ(ContrastTest::EventServer(), "http://from.setter");
    ContrastTest::SetEventServer("");
    EXPECT_EQ(ContrastTest::EventServer(), "http://from.prefs");

    // An unusable server sends nothing.
    ContrastTest::SetEventServer("http://events.test/?");
    ContrastTest::SignupWithAttr("id");
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Warning, "signup is not sent"));
}
