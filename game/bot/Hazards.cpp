/*
 * Replays the coming frames of a run to count the members of a crowd that a sliding saw or a
 * cannon ball would hit. The danger stays at a fixed place along the run while the members advance
 * at a steady speed, and each contact is tested from above with MeetsRound. The saw's position
 * follows from the time alone, so its members are checked one by one. The cannon starts and stops
 * according to who enters or leaves its zone, so the whole crowd is stepped together, frame by
 * frame.
 */
#include "game/bot/Hazards.h"

#include <algorithm>
#include <cmath>

namespace zorby::bot {

namespace {

constexpr float kStep = 1.0f / 60.0f;  // the game's frame: contacts are tested once a frame
constexpr int kMaxLegs = 64;

}  // namespace

// Measures from the ball's centre to the nearest point of the square. With half 0.3 and radius
// 0.5, offsets of 0.6 and 0.6 leave 0.3 and 0.3, and 0.18 < 0.25 is a hit; an exact touch is not.
bool MeetsRound(float along, float lateral, float half, float ballAlong, float ballLateral, float radius) {
    const float da = std::max(0.0f, std::fabs(along - ballAlong) - half);
    const float dl = std::max(0.0f, std::fabs(lateral - ballLateral) - half);
    return da * da + dl * dl < radius * radius;
}

// Walks leg by leg, using up `t` on waits and slides. With ends 0 and 4, legTime 2, pause 1 and
// 0.5 already waited at 0, t = 1.5 spends 0.5 waiting and slides for 1.0 at speed 2, giving 2.
float Shuttle::At(float t) const {
    const float span = std::fabs(endB - endA);
    // Without a positive leg time or any distance between the ends there is no usable speed to
    // divide by below, so the blade stays put.
    if (!(legTime > 0.0f) || span <= 0.0f) return position;
    const float speed = span / legTime;
    float pos = position;
    bool toB = towardsB;
    bool slide = moving;
    float wait = std::max(0.0f, pause - waited);
    // The cap bounds the work when legs are very short; past it, the end last reached is returned.
    for (int leg = 0; leg < kMaxLegs && t > 0.0f; ++leg) {
        if (!slide) {
            if (t <= wait) return pos;
            t -= wait;
            slide = true;
        }
        const float goal = toB ? endB : endA;
        const float arrive = std::fabs(goal - pos) / speed;
        if (t <= arrive) return pos + (goal > pos ? 1.0f : -1.0f) * speed * t;
        t -= arrive;
        pos = goal;
        toB = !toB;
        slide = false;
        wait = pause;
    }
    return pos;
}

int Shuttle::Losses(const Passage& p) const {
    int hit = 0;
    const float centre = along.centre();
    for (const CrowdMember& m : *p.members) {
        // The member is level with the blade while its extent overlaps the blade's; contacts
        // are looked at once a frame.
        const int from = static_cast<int>(std::ceil(std::max(0.0f, (along.min - (m.along + p.memberHalf)) / p.speed) / kStep));
        // For a member already past the blade this is negative, so the loop below does not run.
        // One already level with it starts at frame 0.
        const int to = static_cast<int>(std::floor((along.max - (m.along - p.memberHalf)) / p.speed / kStep));
        const float x = p.lateral + m.lateral;
        for (int f = from; f <= to; ++f) {
            const float t = static_cast<float>(f) * kStep;
            if (MeetsRound(m.along + p.speed * t, x, p.memberHalf, centre, At(t), half)) {
                ++hit;
                // A member is lost only once, however many frames it overlaps the blade.
                break;
            }
        }
    }
    return hit;
}

int Cannon::Losses(const Passage& p) const {
    const std::vector<CrowdMember>& members = *p.members;
    const size_t n = members.size();
    std::vector<char> alive(n, 1), inZone(n, 0);
    float rear = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const float lo = members[i].along - p.memberHalf, hi = members[i].along + p.memberHalf;
        // Members already inside at the start must not count as entering, or they would start an
        // idle cannon.
        inZone[i] = zone.Overlaps(lo, hi);
        rear = std::min(rear, lo);
    }
    bool shooting = firing, flying = moving;
    float ball = position, shotFrom = position, flown = 0.0f;
    float wait = firing && !moving ? delay : 0.0f;
    const float end = std::max(zone.max, lane.max) - rear;  // the root run until the last member is through
    // At speed 7 a frame covers about 0.117 units, so an end of 14 takes about 120 frames; the
    // loop adds one for the cut-off fraction.
    const float steps = end / (p.speed * kStep);
    int hit = 0;
    for (int s = 1; s <= static_cast<int>(steps) + 1; ++s) {
        const float root = p.speed * kStep * static_cast<float>(s);
        // The ball flies first (the game's tweens), then contacts are looked at.
        if (shooting) {
            if (!flying) {
                wait -= kStep;
                if (wait <= 0.0f) {
                    flying = true;
                    shotFrom = ball;
                    flown = 0.0f;
                }
            } else {
                flown += kStep;
                ball = shotFrom + (target - shotFrom) * std::min(1.0f, flown / flightTime);
                if (flown >= flightTime) {
                    // Back at the muzzle, so the next shot takes its starting point from here once
                    // the delay has run out.
                    ball = origin;
                    flying = false;
                    wait = delay;
                }
            }
        }
        bool left = false, entered = false;
        for (size_t i = 0; i < n; ++i) {
            if (!alive[i]) continue;
            const float at = root + members[i].along;
            const float lo = at - p.memberHalf, hi = at + p.memberHalf;
            // Tested even when the cannon is not shooting: a ball stopped on the track still hits
            // whoever runs into it.
            if (alive[i] && MeetsRound(at, p.lateral + members[i].lateral, p.memberHalf, lane.centre(), ball, half)) {
                alive[i] = 0;
                ++hit;
            }
            // A member who dies in the range is gone without leaving it: the ball flies on.
            const bool inside = zone.Overlaps(lo, hi);
            if (inZone[i] && !inside) left = true;
            if (!inZone[i] && inside) entered = true;
            inZone[i] = inside;
        }
        // One member leaving stops the cannon even if others are still inside or enter in the same
        // frame. Shooting resumes only when a later frame sees someone enter.
        if (left && shooting) {
            shooting = flying = false;
        } else if (entered && !shooting) {
            shooting = true;
            flying = false;
            wait = delay;
        }
    }
    return hit;
}

}  // namespace zorby::bot
