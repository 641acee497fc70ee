#pragma once
// Where the members of a runner crowd stand around its root, as seen from above: a lateral
// offset (to the right of the running direction) and an along offset (ahead of the root).
// A crowd that grows fills a diamond outwards from its first member; the planner uses that
// shape for counts the crowd does not have yet.
#include <vector>

namespace zorby::bot {

struct CrowdMember {
    float lateral = 0.0f;
    float along = 0.0f;
};

// The places of a crowd of `count` members grown from one: each member's four diagonal
// neighbours become places in the order front-left, front-right, back-left, back-right, and
// newcomers take the oldest free place.
std::vector<CrowdMember> DiamondFill(int count);

}  // namespace zorby::bot
