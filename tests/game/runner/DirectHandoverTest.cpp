// A level without a runner course hands over to the grid right after the tap to start.
#include <utility>
#include <vector>

#include "engine/testing/Harness.h"
#include "game/GameComponents.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/runner/DirectHandover.h"
#include "gtest/gtest.h"

using brisko::EventBus;

// Records the three hand-over messages and steps through the wait: nothing before the start, the
// hand-over some frames after it, the merge hints about two seconds later.
TEST(DirectHandover, HandsOverOnceAFrameAfterTheStartWithNoFreeSoldiersThenShowsTheHints) {
    engine::testing::TestEngine t;
    zorby::RegisterGameComponents();
    EventBus::Reset();
    std::vector<std::pair<int, int>> handovers;
    EventBus::Subscribe<int, int>(zorby::MsgType::ShowFightBtn, &handovers, "rec",
                                  std::function<void(int, int)>([&](int n, int g) { handovers.emplace_back(n, g); }));
    std::vector<int> freeCounts;
    EventBus::Subscribe<int>(zorby::MsgType::ShowBuyBtn, &handovers, "rec",
                             std::function<void(int)>([&](int n) { freeCounts.push_back(n); }));
    int hints = 0;
    // A false would subtract 100, so the single sum checks both that the message came once and
    // that it said true.
    EventBus::Subscribe<bool>(zorby::MsgType::ShowCanMergeEffect, &handovers, "rec",
                              std::function<void(bool)>([&](bool on) { hints += on ? 1 : -100; }));
    t.Spawn<zorby::DirectHandover>("Handover");
    t.Step();
    EXPECT_TRUE(handovers.empty()) << "nothing before the tap";

    EventBus::Broadcast(zorby::MsgType::RunnerStart);
    // Broadcast calls its listeners before it returns, so an empty list here proves that the
    // hand-over is put off to a later frame.
    EXPECT_TRUE(handovers.empty()) << "the other listeners of the start come first";
    t.Step(3);
    EXPECT_EQ(handovers, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(freeCounts, std::vector<int>{0});
    EXPECT_EQ(hints, 0);
    t.StepSeconds(2.1f);
    EXPECT_EQ(hints, 1) << "the merge hints follow two seconds later, once";
    EXPECT_EQ(handovers.size(), 1u);
    // The subscribed lambdas refer to locals of this test, so they have to leave the bus before
    // those go out of scope.
    EventBus::Reset();
}
