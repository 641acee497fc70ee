/*
 * Grows the crowd breadth-first over whole places, so the list for a smaller count is the
 * beginning of that for a larger one.
 */
#include "game/bot/CrowdShape.h"

#include <deque>
#include <set>
#include <utility>

namespace zorby::bot {

std::vector<CrowdMember> DiamondFill(int count) {
    std::vector<CrowdMember> out;
    if (count <= 0) return out;
    using Point = std::pair<int, int>;  // lateral, along in whole places
    std::set<Point> taken, listed;
    std::deque<Point> free;
    auto take = [&](Point p) {
        taken.insert(p);
        out.push_back({static_cast<float>(p.first), static_cast<float>(p.second)});
        for (Point d : {Point{-1, 1}, Point{1, 1}, Point{-1, -1}, Point{1, -1}}) {
            const Point n{p.first + d.first, p.second + d.second};
            // The origin is taken without being listed, so both sets are asked. The first five
            // members fill the origin and its diagonals; the sixth goes to (-2, 2).
            if (taken.count(n) || listed.count(n)) continue;
            listed.insert(n);
            free.push_back(n);
        }
    };
    take({0, 0});
    while (static_cast<int>(out.size()) < count) {
        Point p = free.front();
        free.pop_front();
        take(p);
    }
    return out;
}

}  // namespace zorby::bot
