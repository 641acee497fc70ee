#include "game/core/Utils.h"

#include "engine/render/DebugLines.h"
#include "engine/testing/Harness.h"
#include "gtest/gtest.h"

using brisko::Bezier;
using brisko::Utils;
using engine::Vector3;

TEST(Utils, TimestampAndServerCorrection) {
    engine::testing::TestEngine t;
    using namespace std::chrono;
    system_clock::time_point now(milliseconds(59900));  // 1970-01-01 00:00:59.9
    Utils::SetClock([&] { return now; });
    EXPECT_EQ(Utils::timestamp(), 59);
    now = system_clock::time_point(seconds(1'800'000'000));
    Utils::SyncTime("2027-01-15T08:00:03Z");  // 3 s ahead: ignored
    EXPECT_EQ(Utils::timestamp(), 1'800'000'000);
    Utils::SyncTime("2027-01-15T08:00:10");  // 10 s ahead, no zone = UTC
    EXPECT_EQ(Utils::timestamp(), 1'800'000'010);
    Utils::SyncTime("2027-01-15T10:00:20+02:00");  // same instant plus 20 s
    EXPECT_EQ(Utils::timestamp(), 1'800'000'020);
    Utils::SyncTime("yesterday");
    EXPECT_TRUE(t.log().Contains("Cant parse serverTimeISO8601: yesterday"));
    EXPECT_EQ(Utils::timestamp(), 1'800'000'020);
}

TEST(Utils, CountdownAndNumberTexts) {
    struct Case { int t; bool sec; const char* text; };
    const Case cases[] = {{3725, true, "01:02:05"}, {3725, false, "01:02"}, {3600, false, "01:00"}, {125, true, "02:05"},
                          {125, false, "02:05"}, {59, true, "59"}, {7, false, "07"}, {0, true, ""}, {-4, true, ""}};
    for (const Case& c : cases) EXPECT_EQ(Utils::ParseTimeSeconds(c.t, c.sec), c.text) << c.t;
    EXPECT_EQ(Utils::FormatInt(7), "007");
    EXPECT_EQ(Utils::FormatInt(42), "042");
    EXPECT_EQ(Utils::FormatInt(123), "123");
    EXPECT_EQ(Utils::TimeSupply0(9), "09");
    EXPECT_EQ(Utils::TimeSupply0(10), "10");
}

TEST(Utils, IdsAndColours) {
    engine::testing::TestEngine t;
    std::string id = Utils::NewObjectId();
    EXPECT_EQ(id.size(), 24u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(id, Utils::NewObjectId());
    engine::Color c = Utils::ColorConvert("e41b37");
    EXPECT_NEAR(c.r, 0.894f, 1e-3f);
    EXPECT_NEAR(c.g, 0.106f, 1e-3f);
    EXPECT_NEAR(c.b, 0.216f, 1e-3f);
    EXPECT_EQ(c.a, 1.0f);
    EXPECT_TRUE(Utils::ColorConvert("") == engine::Color(0, 0, 0, 0));
    EXPECT_TRUE(Utils::ColorConvert("ff00ff00") == engine::Color(0, 1, 0, 1));  // higher bits ignored
    EXPECT_THROW(Utils::ColorConvert("zz"), std::exception);
}

TEST(Utils, PlanarGeometry) {
    struct Case { Vector3 to; float angle; };
    const Case cases[] = {{{1, 0, 0}, 90}, {{0, 0, -1}, 180}, {{-1, 0, 0}, -90}, {{-1, 0, -1}, -135}, {{0, 5, 0}, 0}};
    for (const Case& c : cases) EXPECT_NEAR(Utils::GetAngle({0, 0, 0}, c.to), c.angle, 1e-4f) << c.to.ToString();
    EXPECT_NEAR(Utils::Get360Angle({0, 0, 0}, {-1, 0, -1}), 225.0f, 1e-4f);
    auto rect = Utils::GetRectangleVertexs({0, 0, 0}, {0, 0}, {2, 2});
    ASSERT_EQ(rect.size(), 4u);
    EXPECT_TRUE(rect[0] == Vector3(1, 0, 1));
    EXPECT_TRUE(rect[2] == Vector3(-1, 0, -1));
    EXPECT_TRUE(Utils::IsPointInPolygon({0, 0, 0}, rect));
    EXPECT_FALSE(Utils::IsPointInPolygon({1.5f, 0, 0}, rect));
    std::vector<Vector3> tri = {{0, 0, 0}, {4, 0, 0}, {0, 0, 4}};  // a slanted edge
    EXPECT_TRUE(Utils::IsPointInPolygon({1, 0, 1}, tri));
    EXPECT_FALSE(Utils::IsPointInPolygon({3, 0, 3}, tri));
    EXPECT_TRUE(Utils::GetPosOutLine({0, 0, 0}, {0, 0, 2}, 1) == Vector3(0, 0, 3));
}

TEST(Bezier, ClampsTime) {
    Bezier b({0, 0, 0}, {1, 2, 0}, {2, 0, 0});
    EXPECT_TRUE(b.GetPointAtTime(1.2f) == b.p2);
    EXPECT_TRUE(b.GetPointAtTime(-0.5f) == b.p0);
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
    t.Step(2);
    EXPECT_EQ(lines.lines().size(), 1u);
    t.StepSeconds(0.6f);
    EXPECT_TRUE(lines.lines().empty());
}
