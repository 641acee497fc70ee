// The planner's picture of a grown crowd is the crowd the game grows: member for member the
// same places, in the same order, as the course's own lattice hands them out.
#include <vector>

#include "engine/core/Vector.h"
#include "game/bot/CrowdShape.h"
#include "game/runner/CrowdLattice.h"
#include "gtest/gtest.h"

TEST(CrowdShape, GrowsAsTheGamesLattice) {
    constexpr int kCount = 60;
    zorby::CrowdLattice lattice;
    std::vector<engine::Vector3> game = {engine::Vector3::zero()};
    lattice.InsertObjectPoint(engine::Vector3::zero());
    while (static_cast<int>(game.size()) < kCount) {
        const engine::Vector3 p = lattice.GetEmptyPoint();
        lattice.InsertObjectPoint(p);
        game.push_back(p);
    }
    const std::vector<zorby::bot::CrowdMember> shape = zorby::bot::DiamondFill(kCount);
    ASSERT_EQ(shape.size(), game.size());
    for (size_t i = 0; i < game.size(); ++i) {
        EXPECT_FLOAT_EQ(shape[i].lateral, game[i].x) << "member " << i;
        EXPECT_FLOAT_EQ(shape[i].along, game[i].z) << "member " << i;
    }
    EXPECT_TRUE(zorby::bot::DiamondFill(0).empty());
}
