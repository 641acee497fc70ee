/*
 * Requests an advertising id and checks how the answer arrives, that the id is stored and when a
 * request is refused. RequestAndWait makes the request, steps the engine until the callback has
 * run and hands back what it received together with the frame and thread. The id is kept under a
 * PlayerPrefs key, so later requests must return the same one, across engines too as long as they
 * share a persistent directory.
 */
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "engine/core/Time.h"
#include "engine/platform/AdvertisingId.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/testing/Harness.h"
#include "gtest/gtest.h"

using namespace engine;

namespace {

struct Answer {
    std::string id;
    // If no answer comes, the tracking and frame checks fail as well, since the defaults are true
    // and -1.
    bool tracking = true;
    std::string error;
    int frame = -1;
    std::thread::id thread;
};

// Asks for the id and steps until the answer comes (a few frames at most).
Answer RequestAndWait(engine::testing::TestEngine& t) {
    std::optional<Answer> got;
    EXPECT_TRUE(AdvertisingId::RequestAsync([&](const std::string& id, bool tracking, const std::string& error) {
        got = Answer{id, tracking, error, Time::frameCount(), std::this_thread::get_id()};
    }));
    EXPECT_FALSE(got.has_value()) << "answered inside the request";
    for (int i = 0; i < 5 && !got; ++i) t.Step();
    EXPECT_TRUE(got.has_value());
    return got.value_or(Answer{});
}

}  // namespace

TEST(AdvertisingId, AnsweredOnTheNextFrameOnTheMainThreadWithTrackingOff) {
    engine::testing::TestEngine t;
    t.Step(3);
    int asked = Time::frameCount();
    Answer a = RequestAndWait(t);
    EXPECT_EQ(a.frame, asked + 1);
    EXPECT_EQ(a.thread, std::this_thread::get_id());
    // The shape of a version 4 UUID: the third group starts with 4 and the fourth with 8, 9, a or
    // b.
    EXPECT_TRUE(std::regex_match(a.id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << a.id;
    EXPECT_FALSE(a.tracking);
    EXPECT_EQ(a.error, "");
    EXPECT_EQ(RequestAndWait(t).id, a.id);
    EXPECT_EQ(PlayerPrefs::GetString(AdvertisingId::kPrefsKey), a.id);
}

TEST(AdvertisingId, KeptPerInstallAcrossEngines) {
    engine::testing::TempDir install, otherInstall;
    std::string first;
    {
        // Each block ends its engine before the next one starts, so only the directory can carry
        // the id over.
        engine::testing::TestEngine t(EngineSettings{.persistentDir = install.path()});
        first = RequestAndWait(t).id;
    }
    {
        engine::testing::TestEngine t(EngineSettings{.persistentDir = install.path()});
        EXPECT_EQ(RequestAndWait(t).id, first);
    }
    {
        engine::testing::TestEngine t(EngineSettings{.persistentDir = otherInstall.path()});
        EXPECT_NE(RequestAndWait(t).id, first);
    }
}

TEST(AdvertisingId, MalformedStoredIdIsReplaced) {
    engine::testing::TestEngine t;
    PlayerPrefs::SetString(AdvertisingId::kPrefsKey, "not-an-id");
    std::string id = RequestAndWait(t).id;
    EXPECT_NE(id, "not-an-id");
    // 32 hex digits and 4 hyphens.
    EXPECT_EQ(id.size(), 36u);
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "advertising id is malformed"));
    EXPECT_EQ(PlayerPrefs::GetString(AdvertisingId::kPrefsKey), id);
}

TEST(AdvertisingId, RefusedWithoutAnEngine) {
    EXPECT_FALSE(AdvertisingId::RequestAsync([](const std::string&, bool, const std::string&) {}));
}
