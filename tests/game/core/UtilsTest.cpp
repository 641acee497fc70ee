/*
 * Fixes the exact results of the general helpers: server time correction, countdown texts, object
 * ids, colours, flat geometry, curves and debug output. Most tests run tables of inputs against
 * expected values, including malformed ones. The time tests replace the clock with a fixed one, so
 * results don't depend on the real date. That clock and its correction are static state, which is
 * why the parser test resets them for each row.
 */
#include "game/core/Utils.h"

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/render/DebugLines.h"
#include "engine/testing/Harness.h"
#include "gtest/gtest.h"

using brisko::Bezier;
using brisko::Utils;
using engine::Vector3;

TEST(Utils, TimestampAndServerCorrection) {
    engine::testing::TestEngine t;
    using namespace std::chrono;
    // 59.9 s gives 59: the timestamp drops the fraction and does not round.
    system_clock::time_point now(milliseconds(59900));  // 1970-01-01 00:00:59.9
    // The lambda captures now by reference, so assigning to now moves the clock without installing
    // it again.
    Utils::SetClock([&] { return now; });
    EXPECT_EQ(Utils::timestamp(), 59);
    now = system_clock::time_point(seconds(1'800'000'000));
    Utils::SyncTime("2027-01-15T08:00:03Z");  // 3 s ahead: ignored
    EXPECT_EQ(Utils::timestamp(), 1'800'000'000);
    Utils::SyncTime("2027-01-15T08:00:10");  // 10 s ahead, no zone = UTC
    EXPECT_EQ(Utils::timestamp(), 1'800'000'010);
    // 10:00:20 at +02:00 is 08:00:20 UTC, 20 s ahead of the local clock.
    Utils::SyncTime("2027-01-15T10:00:20+02:00");  // same instant plus 20 s
    EXPECT_EQ(Utils::timestamp(), 1'800'000'020);
    // A text that can't be parsed is logged and keeps the correction already in force.
    Utils::SyncTime("yesterday");
    EXPECT_TRUE(t.log().Contains("Cant parse serverTimeISO8601: yesterday"));
    EXPECT_EQ(Utils::timestamp(), 1'800'000'020);
}

TEST(Utils, CountdownAndNumberTexts) {
    struct Case { int t; bool sec; const char* text; };
    // 3725 s is 1 h 2 min 5 s, and the flag decides whether the seconds are shown. Below an hour
    // it makes no difference: 125 s gives "02:05" either way. Below a minute only two-digit
    // seconds remain, and zero or less gives an empty text.
    const Case cases[] = {{3725, true, "01:02:05"}, {3725, false, "01:02"}, {3600, false, "01:00"}, {125, true, "02:05"},
                          {125, false, "02:05"}, {59, true, "59"}, {7, false, "07"}, {0, true, ""}, {-4, true, ""}};
    for (const Case& c : cases) EXPECT_EQ(Utils::ParseTimeSeconds(c.t, c.sec), c.text) << c.t;
    EXPECT_EQ(Utils::FormatInt(7), "007");
    EXPECT_EQ(Utils::FormatInt(42), "042");
    EXPECT_EQ(Utils::FormatInt(123), "123");
    EXPECT_EQ(Utils::TimeSupply0(9), "09");
    EXPECT_EQ(Utils::TimeSupply0(10), "10");
}

TEST(Utils, SyncTimeReadsIso8601AndNothingElse) {
    engine::testing::TestEngine t;
    using namespace std::chrono;
    // Static so that the clock lambda without captures can use it, since seconds() takes its
    // argument by reference.
    static constexpr int kEpoch = 0;  // our clock: 1970, so every readable server time is adopted
    static constexpr int kAt = 1'800'000'010;  // 2027-01-15 08:00:10 UTC
    struct Case {
        const char* text;
        int timestamp;  // kEpoch: rejected
    };
    // Offsets are subtracted to reach UTC: 13:30:10 at +05:30 is 08:00:10, and 23:15:10 on the
    // 14th at -08:45 is 08:00:10 on the 15th. A bare date means midnight, 8 h and 10 s before kAt.
    const Case cases[] = {
        {"2027-01-15T08:00:10Z", kAt},
        {"2027-01-15T08:00:10", kAt},  // no zone: UTC
        {"2027-01-15 08:00:10Z", kAt},
        {"2027-01-15T13:30:10+05:30", kAt},
        {"2027-01-15T13:30:10+0530", kAt},
        {"2027-01-15T03:00:10-05", kAt},
        {"2027-01-14T23:15:10-08:45", kAt},
        {"2027-01-15T08:00:10.999Z", kAt},  // the fraction does not round up a second
        {"2027-01-15T08:00:10,5Z", kAt},
        {"2027-01-15T08:00Z", kAt - 10},  // no seconds
        {"2027-01-15T13:30+05:30", kAt - 10},
        {"2027-01-15", kAt - 8 * 3600 - 10},
        {"2024-02-29T00:00:00Z", 1'709'164'800},
        {"2026-02-31T00:00:00Z", kEpoch},  // no such day
        {"2025-02-29T12:00:00Z", kEpoch},
        {"2027-13-01T00:00:00Z", kEpoch},
        {"2027-01-00", kEpoch},
        {"2027-01-15T24:00:00Z", kEpoch},
        {"2027-01-15T08:60:00Z", kEpoch},
        {"2027-01-15T08:00:60Z", kEpoch},
        {"2027-01-15T08:00:10Z trailing", kEpoch},
        {"2027-01-15T08:00:10+05:30x", kEpoch},
        {"2027-01-15T08:00:10+05:", kEpoch},
        {"2027-01-15T08:00:10+5:30", kEpoch},
        {"2027-01-15T08:00:10+24:00", kEpoch},
        {"2027-01-15T08:00:10.", kEpoch},
        {"2027-01-15T08", kEpoch},
        {"2027-01-15T", kEpoch},
        {"2027-1-15T08:00:10Z", kEpoch},
        {"yesterday", kEpoch},
        {"", kEpoch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The correction from the previous row must be gone, or a rejected text would still show
        // the last adopted time instead of kEpoch.
        Utils::ResetClock();
        Utils::SetClock([] { return system_clock::time_point(seconds(kEpoch)); });
        // Needed above all for the empty text: its expected message is the start of every other
        // one, so an older line would satisfy the check.
        t.log().Clear();
        Utils::SyncTime(c.text);
        EXPECT_EQ(Utils::timestamp(), c.timestamp);
        // Checked both ways: a rejected text must be logged and an accepted one must not.
        EXPECT_EQ(t.log().Contains(engine::LogLevel::Error, std::string("Cant parse serverTimeISO8601: ") + c.text),
                  c.timestamp == kEpoch);
    }
}

TEST(Utils, ObjectIdsComeFromTheSystemNotTheSeededStream) {
    using namespace std::chrono;
    std::vector<std::string> ids;
    for (int install = 0; install < 2; ++install) {
        engine::testing::TestEngine t;  // the same default seed, the same second
        Utils::SetClock([] { return system_clock::time_point(seconds(0x6543210f)); });
        engine::Random::InitState(7);
        // Draws one number from seed 7, then reseeds. If NewObjectId took anything from the game's
        // stream, the draw after it would differ from this one.
        const int first = engine::Random::Range(0, 1 << 30);
        engine::Random::InitState(7);
        ids.push_back(Utils::NewObjectId());
        EXPECT_EQ(engine::Random::Range(0, 1 << 30), first) << "the game's random sequence moved";
    }
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        // The id is 24 lowercase hex digits: eight for the time in seconds, then two random words
        // of eight digits each. A leading digit of at most 7 in a word means its top bit is clear.
        ASSERT_EQ(id.size(), 24u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
        EXPECT_EQ(id.substr(0, 8), "6543210f");
        // Both random words are non-negative 32-bit numbers.
        EXPECT_LE(id[8], '7');
        EXPECT_LE(id[16], '7');
    }
    // Seed and clock are equal in both rounds, so only the random words can make the ids differ.
    EXPECT_NE(ids[0], ids[1]) << "two installs drew the same id";
}

TEST(Utils, ColoursAreBareHexDigits) {
    struct Case {
        const char* text;
        bool ok;
        engine::Color colour;
    };
    // The text is read as one hex number whose lowest 24 bits are red, green and blue: "ff" is
    // 0000ff, pure blue, and "ff00ff00" keeps 00ff00, pure green. Alpha is 1 except for the empty
    // text, which gives all zeros.
    const Case cases[] = {
        {"", true, {0, 0, 0, 0}},
        {"e41b37", true, {0xe4 / 255.0f, 0x1b / 255.0f, 0x37 / 255.0f, 1}},
        {"E41B37", true, {0xe4 / 255.0f, 0x1b / 255.0f, 0x37 / 255.0f, 1}},
        {"ff", true, {0, 0, 1, 1}},
        {"ff00ff00", true, {0, 1, 0, 1}},                 // higher bits ignored
        {"123456789abcdef0123456e41b37", true, {0xe4 / 255.0f, 0x1b / 255.0f, 0x37 / 255.0f, 1}},
        {"0xe41b37", false, {}},
        {"0Xff", false, {}},
        {" e41b37", false, {}},
        {"e41b37 ", false, {}},
        {"-1", false, {}},
        {"+ff", false, {}},
        {"e41b3g", false, {}},
        {"zz", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (!c.ok) {
            // Prefixes, signs, spaces and stray letters must throw, even where a common number
            // parser would skip or accept them.
            EXPECT_THROW(Utils::ColorConvert(c.text), std::exception);
            continue;
        }
        engine::Color got = Utils::ColorConvert(c.text);
        EXPECT_NEAR(got.r, c.colour.r, 1e-6f);
        EXPECT_NEAR(got.g, c.colour.g, 1e-6f);
        EXPECT_NEAR(got.b, c.colour.b, 1e-6f);
        EXPECT_EQ(got.a, c.colour.a);
    }
}

TEST(Utils, PlanarGeometry) {
    struct Case { Vector3 to; float angle; };
    // Angles are in degrees from +z towards +x, and height is ignored: +x is 90, -x is -90, and a
    // point straight above gives 0.
    const Case cases[] = {{{1, 0, 0}, 90}, {{0, 0, -1}, 180}, {{-1, 0, 0}, -90}, {{-1, 0, -1}, -135}, {{0, 5, 0}, 0}};
    for (const Case& c : cases) EXPECT_NEAR(Utils::GetAngle({0, 0, 0}, c.to), c.angle, 1e-4f) << c.to.ToString();
    // The same direction gives -135 in the table above; the full-circle form adds 360, making 225.
    EXPECT_NEAR(Utils::Get360Angle({0, 0, 0}, {-1, 0, -1}), 225.0f, 1e-4f);
    // A 2 by 2 rectangle around the origin reaches 1 unit each way, so indexes 0 and 2 are
    // opposite corners, and x = 1.5 lies outside.
    auto rect = Utils::GetRectangleVertexs({0, 0, 0}, {0, 0}, {2, 2});
    ASSERT_EQ(rect.size(), 4u);
    EXPECT_TRUE(rect[0] == Vector3(1, 0, 1));
    EXPECT_TRUE(rect[2] == Vector3(-1, 0, -1));
    EXPECT_TRUE(Utils::IsPointInPolygon({0, 0, 0}, rect));
    EXPECT_FALSE(Utils::IsPointInPolygon({1.5f, 0, 0}, rect));
    std::vector<Vector3> tri = {{0, 0, 0}, {4, 0, 0}, {0, 0, 4}};  // a slanted edge
    EXPECT_TRUE(Utils::IsPointInPolygon({1, 0, 1}, tri));
    // The slanted edge is x + z = 4. (1, 1) sums to 2 and is inside; (3, 3) sums to 6 and is
    // outside, though still within the triangle's bounding box.
    EXPECT_FALSE(Utils::IsPointInPolygon({3, 0, 3}, tri));
    // The result lies 1 unit beyond the second point on the line from the first: z = 2 + 1 = 3.
    EXPECT_TRUE(Utils::GetPosOutLine({0, 0, 0}, {0, 0, 2}, 1) == Vector3(0, 0, 3));
}

TEST(Bezier, ClampsTime) {
    Bezier b({0, 0, 0}, {1, 2, 0}, {2, 0, 0});
    EXPECT_TRUE(b.GetPointAtTime(1.2f) == b.p2);
    EXPECT_TRUE(b.GetPointAtTime(-0.5f) == b.p0);
    // Halfway, the weights are 1/4, 1/2 and 1/4, so x = 0.5 * 1 + 0.25 * 2 = 1 and y = 0.5 * 2 =
    // 1. The curve doesn't pass through the middle point.
    EXPECT_TRUE(b.GetPointAtTime(0.5f) == Vector3(1, 1, 0));
}

TEST(DebugEx, ColourTagsAndLinesThatLastTheirDuration) {
    engine::testing::TestEngine t;
    brisko::DebugEx::Log("ready", "green");
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Info, "<color=green>ready</color>"));
    brisko::DebugEx::LogError("bad");
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "<color=red>bad</color>"));
    brisko::DebugEx::DrawLine({0, 0, 0}, {1, 0, 0});                              // this frame
    brisko::DebugEx::DrawLine({0, 0, 0}, {0, 1, 0}, engine::Color::red(), 0.5f);  // half a second
    auto& lines = t.engine().GetService<engine::DebugLines>();
    EXPECT_EQ(lines.lines().size(), 2u);
    // Two frames are enough to drop the line drawn without a duration, while the 0.5 s one remains
    // until the longer step below.
    t.Step(2);
    EXPECT_EQ(lines.lines().size(), 1u);
    t.StepSeconds(0.6f);
    EXPECT_TRUE(lines.lines().empty());
}
