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

TEST(DirectHandover, HandsOverOnceAFrameAfterTheStartWithNoFreeSoldiers) {
    engine::testing::TestEngine t;
    zorby::RegisterGameComponents();
    EventBus::Reset();
    std::vector<std::pair<int, int>> handovers;
    EventBus::Subscribe<int, int>(zorby::MsgType::ShowFightBtn, &handovers, "rec",
                                  std::function<void(int, int)>([&](int n, int g) { handovers.emplace_back(n, g); }));
    t.Spawn<zorby::DirectHandover>("Handover");
    t.Step();
    EXPECT_TRUE(handovers.empty()) << "nothing before the tap";

    EventBus::Broadcast(zorby::MsgType::RunnerStart);
    EXPECT_TRUE(handovers.empty()) << "the other listeners of the start come first";
    t.Step(3);
    EXPECT_EQ(handovers, (std::vector<std::pair<int, int>>{{0, 0}}));
    EventBus::Reset();
}
