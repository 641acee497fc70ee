#include "game/bot/RunnerPlan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace zorby::bot {

namespace {

constexpr float kLaneStep = 0.25f;        // lateral positions tried for the root
constexpr float kSwitchBonus = 0.3f;      // a switch opens something: press it when it costs nothing
constexpr float kMoveCost = 0.002f;       // per unit slid: among equal plans, slide least
constexpr float kMinGap = 0.15f;          // along the run: even touching stretches allow a small slide
constexpr float kDynamicHorizon = 4.0f;   // seconds ahead within which moving dangers are predicted
constexpr size_t kMaxStretches = 16;
// Contacts are found with a little slack (the collision world's margins): a member this much
// clear of a danger may still be touched by it, and must be this much into a friend to get it.
constexpr float kContactSlack = 0.1f;

struct Stretch {
    float start = 0.0f;  // root along positions (relative to now) of the first contact...
    float end = 0.0f;    // ...and of the last member leaving
    std::vector<const Thing*> things;
};

struct Score {
    int count = 0;
    float bonus = 0.0f;
    float value() const { return static_cast<float>(count) + bonus; }
};

struct Extent {
    float front = 0.0f, rear = 0.0f;
};

Extent AlongExtent(const std::vector<CrowdMember>& shape, float half) {
    Extent e{-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    for (const CrowdMember& m : shape) {
        e.front = std::max(e.front, m.along + half);
        e.rear = std::min(e.rear, m.along - half);
    }
    return e;
}

// The shapes a crowd takes: as it is now, or grown afresh to another count.
class Shapes {
public:
    explicit Shapes(const std::vector<CrowdMember>& now) : mNow(now) {}
    const std::vector<CrowdMember>& Of(int count) {
        if (count == static_cast<int>(mNow.size())) return mNow;
        auto it = mGrown.find(count);
        if (it == mGrown.end()) it = mGrown.emplace(count, DiamondFill(count)).first;
        return it->second;
    }

private:
    const std::vector<CrowdMember>& mNow;
    std::map<int, std::vector<CrowdMember>> mGrown;
};

// One stretch run through with the root held at `lane`, by a crowd of `shape` arriving with `in`.
class Pass {
public:
    Pass(const RunnerView& v, const std::vector<CrowdMember>& shape, bool now, float lane)
        : mView(v), mShape(shape), mNow(now), mLane(lane), mHalf(v.memberHalf) {}

    Score Through(const Stretch& s, Score score) {
        std::vector<int> rowsDone;
        for (const Thing* t : s.things) {
            if (score.count <= 0) break;
            switch (t->kind) {
                case ThingKind::Gate: {
                    if (std::find(rowsDone.begin(), rowsDone.end(), t->row) != rowsDone.end()) break;
                    rowsDone.push_back(t->row);
                    score.count = GateRow(s, t->row, score.count);
                    break;
                }
                case ThingKind::Friend:
                    if (AnyGets(*t)) ++score.count;
                    break;
                case ThingKind::Trap:
                case ThingKind::Catcher:
                    if (AnyTouches(*t, t->lateral)) --score.count;
                    break;
                case ThingKind::Bomb: score.count -= BlastLosses(*t); break;
                case ThingKind::Deadly: score.count -= Touching(*t, t->lateral); break;
                case ThingKind::Switch:
                    if (AnyGets(*t)) score.bonus += kSwitchBonus;
                    break;
                case ThingKind::Saw: score.count -= t->saw.Losses(Crossing()); break;
                case ThingKind::Cannon: score.count -= t->cannon.Losses(Crossing()); break;
            }
            score.count = std::max(score.count, 0);
        }
        return score;
    }

private:
    Passage Crossing() const { return {&mShape, mHalf + kContactSlack, mLane, mView.speed}; }
    // Whether a member of the crowd as it is now can still meet a thing that stands still: not
    // if it has run past it, nor if it touches it already (that has had its effect); one level
    // with it but beside it would meet it by sliding over.
    bool Ahead(const CrowdMember& m, const Thing& t) const {
        if (!mNow || m.along + mHalf <= t.along.min) return true;
        if (m.along - mHalf >= t.along.max) return false;
        const float x = mView.rootLateral + m.lateral;
        return !t.lateral.Overlaps(x - mHalf, x + mHalf);
    }
    // Whether a member at this lane touches a lateral span; `slack` widens the member.
    bool Over(const CrowdMember& m, const Span& lateral, float slack = kContactSlack) const {
        const float x = mLane + m.lateral;
        return lateral.Overlaps(x - mHalf - slack, x + mHalf + slack);
    }
    // Something good is only counted on when the member surely reaches it.
    bool AnyGets(const Thing& t) const {
        for (const CrowdMember& m : mShape)
            if (Ahead(m, t) && Over(m, t.lateral, -kContactSlack)) return true;
        return false;
    }
    bool AnyTouches(const Thing& t, const Span& lateral) const {
        for (const CrowdMember& m : mShape)
            if (Ahead(m, t) && Over(m, lateral)) return true;
        return false;
    }
    int Touching(const Thing& t, const Span& lateral) const {
        int n = 0;
        for (const CrowdMember& m : mShape) n += Ahead(m, t) && Over(m, lateral);
        return n;
    }
    // The first member to touch the bomb sets it off; the blast takes those within its reach
    // that have not run past it by then.
    int BlastLosses(const Thing& t) const {
        float toucher = -std::numeric_limits<float>::infinity();
        for (const CrowdMember& m : mShape)
            if (Ahead(m, t) && Over(m, t.lateral)) toucher = std::max(toucher, m.along);
        if (!std::isfinite(toucher)) return 0;
        const float c = t.lateral.centre();
        const Span blast{c - t.reach, c + t.reach};
        int n = 0;
        for (const CrowdMember& m : mShape) n += Ahead(m, t) && m.along <= toucher + t.reach && Over(m, blast);
        return n;
    }
    // The gate of the row that a member reaches first decides; gates reached at once are
    // counted as the worse of them, since either may win.
    int GateRow(const Stretch& s, int row, int count) const {
        constexpr float kSameMoment = 0.05f;
        float first = std::numeric_limits<float>::infinity();
        int result = count;
        for (const Thing* g : s.things) {
            if (g->kind != ThingKind::Gate || g->row != row) continue;
            float reach = std::numeric_limits<float>::infinity();
            for (const CrowdMember& m : mShape)
                if (Ahead(m, *g) && Over(m, g->lateral)) reach = std::min(reach, g->along.min - (m.along + mHalf));
            if (!std::isfinite(reach)) continue;
            const int r = GateResult(g->gate, count);
            if (reach < first - kSameMoment) {
                first = reach;
                result = r;
            } else if (reach <= first + kSameMoment) {
                first = std::min(first, reach);
                result = std::min(result, r);
            }
        }
        return result;
    }

    const RunnerView& mView;
    const std::vector<CrowdMember>& mShape;
    bool mNow;
    float mLane;
    float mHalf;
};

std::vector<Stretch> Stretches(const RunnerView& v) {
    const Extent e = AlongExtent(v.members, v.memberHalf);
    struct Item {
        float start, end;
        const Thing* thing;
    };
    std::vector<Item> items;
    for (const Thing& t : v.things) {
        Span along = t.along;
        if (t.kind == ThingKind::Cannon) along = {t.cannon.zone.min, std::max(t.cannon.zone.max, t.cannon.lane.max)};
        if (t.kind == ThingKind::Saw) along = t.saw.along;
        const float start = along.min - e.front, end = along.max - e.rear;
        if (end <= 0.0f) continue;  // behind the crowd
        const bool moving = t.kind == ThingKind::Saw || t.kind == ThingKind::Cannon;
        if (moving && start > kDynamicHorizon * v.speed) continue;  // too far to foresee
        items.push_back({start, end, &t});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.start < b.start; });
    std::vector<Stretch> out;
    for (const Item& i : items) {
        if (!out.empty() && i.start <= out.back().end) {
            out.back().end = std::max(out.back().end, i.end);
            out.back().things.push_back(i.thing);
            continue;
        }
        if (out.size() == kMaxStretches) break;
        out.push_back({i.start, i.end, {i.thing}});
    }
    for (Stretch& s : out)
        std::stable_sort(s.things.begin(), s.things.end(),
                         [](const Thing* a, const Thing* b) { return a->along.min < b->along.min; });
    return out;
}

// How far the root runs before a member meets something of a stretch it has not met yet: the
// room there is for sliding before that. Moving dangers meet every member level with them.
float NextMeeting(const Stretch& s, const RunnerView& v) {
    if (s.start > 0.0f) return s.start;
    float next = std::numeric_limits<float>::infinity();
    for (const Thing* t : s.things) {
        const bool moving = t->kind == ThingKind::Saw || t->kind == ThingKind::Cannon;
        const Span along = t->kind == ThingKind::Saw ? t->saw.along : t->kind == ThingKind::Cannon ? t->cannon.lane : t->along;
        for (const CrowdMember& m : v.members) {
            const float front = m.along + v.memberHalf, back = m.along - v.memberHalf;
            if (front <= along.min) next = std::min(next, along.min - front);
            else if (moving && back < along.max) return 0.0f;
        }
    }
    return std::isfinite(next) ? next : 0.0f;
}

}  // namespace

Span RootRange(const RunnerView& v, const std::vector<CrowdMember>& shape) {
    float left = 0.0f, right = 0.0f;
    for (const CrowdMember& m : shape) {
        left = std::min(left, m.lateral);
        right = std::max(right, m.lateral);
    }
    const float inset = v.edgeMargin + v.memberHalf;
    Span r{v.track.min + inset - left, v.track.max - inset - right};
    if (r.min > r.max) r.min = r.max = (r.min + r.max) * 0.5f;
    return r;
}

RunnerPlan PlanRun(const RunnerView& v) {
    const int n0 = static_cast<int>(v.members.size());
    Shapes shapes(v.members);
    const Span here = RootRange(v, v.members);
    const float root = std::clamp(v.rootLateral, here.min, here.max);
    if (n0 == 0) return {root, 0.0f};
    const std::vector<Stretch> stretches = Stretches(v);
    if (stretches.empty()) return {root, static_cast<float>(n0)};

    std::vector<float> lanes;
    for (float z = v.track.min; z <= v.track.max + 1e-4f; z += kLaneStep) lanes.push_back(z);
    const size_t L = lanes.size();
    constexpr float kNone = -std::numeric_limits<float>::infinity();

    // Per lane: the best score of a path ending there and the lane that path took first.
    std::vector<Score> score(L), next(L);
    std::vector<float> value(L, kNone), nextValue(L);
    std::vector<float> first(L), nextFirst(L);
    float previousEnd = 0.0f;
    for (size_t s = 0; s < stretches.size(); ++s) {
        const Stretch& st = stretches[s];
        const float gap = s == 0 ? NextMeeting(st, v) : st.start - previousEnd;
        const float reach = std::max(gap, kMinGap) * v.lateralSpeed / v.speed;
        std::fill(nextValue.begin(), nextValue.end(), kNone);
        for (size_t i = 0; i < L; ++i) {
            const float z = lanes[i];
            // The best way in: from where the root is (first stretch) or from a lane of the last.
            Score in;
            float inValue = kNone, inFirst = z;
            if (s == 0) {
                if (std::fabs(z - root) <= reach + kLaneStep * 0.5f) {
                    in = {n0, 0.0f};
                    inValue = static_cast<float>(n0) - kMoveCost * std::fabs(z - root);
                }
            } else {
                for (size_t j = 0; j < L; ++j) {
                    if (value[j] == kNone || std::fabs(z - lanes[j]) > reach + 1e-4f) continue;
                    const float c = value[j] - kMoveCost * std::fabs(z - lanes[j]);
                    if (c > inValue) {
                        inValue = c;
                        in = score[j];
                        inFirst = first[j];
                    }
                }
            }
            if (inValue == kNone) continue;
            const std::vector<CrowdMember>& shape = shapes.Of(in.count);
            const Span range = RootRange(v, shape);
            if (z < range.min - kLaneStep * 0.5f || z > range.max + kLaneStep * 0.5f) continue;
            const float lane = std::clamp(z, range.min, range.max);
            const Score out = Pass(v, shape, in.count == n0, lane).Through(st, in);
            next[i] = out;
            nextValue[i] = out.value() + (inValue - in.value());  // keep the slide costs
            nextFirst[i] = s == 0 ? lane : inFirst;
        }
        score.swap(next);
        value.swap(nextValue);
        first.swap(nextFirst);
        previousEnd = st.end;
    }
    RunnerPlan best{root, kNone};
    for (size_t i = 0; i < L; ++i) {
        if (value[i] == kNone) continue;
        const bool better = value[i] > best.expected + 1e-5f ||
                            (value[i] > best.expected - 1e-5f && std::fabs(first[i] - root) < std::fabs(best.lateral - root));
        if (better) best = {first[i], value[i]};
    }
    if (best.expected == kNone) return {root, static_cast<float>(n0)};
    return best;
}

}  // namespace zorby::bot
