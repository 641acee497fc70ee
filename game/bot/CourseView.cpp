/*
 * Turns the live scene into a RunnerView: the crowd, the gates and the dangers at one moment.
 * Attach collects the course's objects once and forgets what was learned before. Observe compares
 * positions with those of the frame before to learn the crowd's speed, the track's edges and how
 * saws and cannonballs move, and Look joins that memory with the present positions. One look
 * cannot tell motion, so Observe has to run over earlier frames first. Things behind the crowd are
 * not dropped; they come out with negative along distances.
 */
#include "game/bot/CourseView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/TextMesh.h"
#include "game/runner/AnimalTrapController.h"
#include "game/runner/BoomController.h"
#include "game/runner/CannonController.h"
#include "game/runner/CatchUpController.h"
#include "game/runner/FriendsController.h"
#include "game/runner/GateController.h"
#include "game/runner/PlayerCollisions.h"
#include "game/runner/RotateKillController.h"
#include "game/runner/RunObstacleController.h"
#include "game/runner/SwitchController.h"

namespace zorby::bot {

using engine::Vector3;

namespace {

constexpr float kStill = 1e-4f;         // lateral movement per frame below which a thing stands
constexpr float kRestartJump = 5.0f;    // a root that jumps further was put back to the start
constexpr float kRetracted = 0.05f;     // a deadly thing this far under the ground harms nobody

// Normalising keeps distances along the run in world units. A vector with no level part gives -x
// instead of a division by zero.
Vector3 Flat(Vector3 v) {
    v.y = 0.0f;
    const float m = v.magnitude();
    return m > 1e-6f ? v / m : Vector3(-1.0f, 0.0f, 0.0f);
}

// A world box seen from the crowd root: its extent along the run and across the track.
void Project(const engine::Bounds& b, Vector3 root, Vector3 forward, Span& along, Span& lateral) {
    const float c = Vector3::Dot(b.center - root, forward);
    // The half-size along the run weighs the x and z extents by the direction: with forward (-1,
    // 0, 0), a centre 10 ahead and extents.x 0.5, along becomes 9.5 to 10.5. The absolute values
    // keep min below max whichever way the run points.
    const float h = std::fabs(b.extents.x * forward.x) + std::fabs(b.extents.z * forward.z);
    along = {c - h, c + h};
    // This stays in world z, to be compared with rootLateral and the track; the members' lateral
    // values in Look are offsets from the root instead.
    lateral = {b.center.z - b.extents.z, b.center.z + b.extents.z};
}

bool Live(const engine::Collider* c) { return c && c->enabled() && c->gameObject()->activeInHierarchy(); }

// The top of the ground under a point, or none over water.
bool GroundTop(Vector3 p, float& top, engine::Collider** ground = nullptr) {
    engine::RaycastHit hit;
    const int mask = engine::LayerMask::GetMask({"Ground"});
    // The ray starts 30 above the point and ends 30 below it, so the ground is also found for a
    // point that lies under its surface.
    if (!engine::Physics::Raycast(p + Vector3(0.0f, 30.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f), hit, 60.0f, mask)) return false;
    top = hit.point.y;
    if (ground) *ground = hit.collider.get();
    return true;
}

// How far a bomb's blast reaches from its centre when fully grown.
float BlastReach(const BoomController& bomb) {
    // Half a unit stands in when the bomb has no sphere to read. A radius of 0.5 with a boomRange
    // of 6 reaches 3.
    float radius = 0.5f;
    if (bomb.colTran)
        if (auto* blast = bomb.colTran->gameObject()->GetComponent<engine::SphereCollider>()) radius = blast->radius;
    return radius * static_cast<float>(bomb.boomRange);
}

// The bomb whose blast volume this is, if it is one.
const BoomController* BombOfBlast(const engine::GameObject* go) {
    // Looks one level up only, and the object must be the very one colTran names, so a bomb's
    // other children are not taken for its blast.
    const engine::Transform* parent = go->transform()->parent();
    const BoomController* bomb = parent ? parent->gameObject()->GetComponent<BoomController>() : nullptr;
    return bomb && bomb->colTran && bomb->colTran->gameObject() == go ? bomb : nullptr;
}

// The root's children are holders: the member is looked for on a holder's first child, and a
// holder without it gives null.
PlayerCollisions* MemberOn(engine::Transform* root) {
    if (root->childCount() == 0) return nullptr;
    return root->GetChild(0)->gameObject()->GetComponent<PlayerCollisions>();
}

// Null counts as not running, so the result of MemberOn can be passed in unchecked.
bool Running(const PlayerCollisions* m) {
    return m && !m->HasLeftCrowd() && !m->isCatched && !m->gameObject()->isDestroying() &&
           !m->Root()->isDestroying();
}

}  // namespace

// A null course leaves the view detached and empty. Whether an object is active is not asked here
// but at each look, so things may switch on and off during the run.
void CourseView::Attach(RunObstacleController* course) {
    *this = CourseView();
    mCourse = course;
    if (!course) return;
    std::vector<const engine::GameObject*> moving;
    for (RotateKillController* saw : course->GetComponentsInChildren<RotateKillController>(true)) {
        if (!saw->sawObject) continue;
        mSaws.push_back({saw});
        moving.push_back(saw->sawObject->gameObject());
    }
    for (CannonController* cannon : course->GetComponentsInChildren<CannonController>(true)) {
        if (!cannon->bullet) continue;
        mBalls.push_back({cannon});
        moving.push_back(cannon->bullet->gameObject());
    }
    for (GateController* gate : course->GetComponentsInChildren<GateController>(true)) mGates.emplace_back(gate);
    for (engine::Collider* c : course->GetComponentsInChildren<engine::Collider>(true)) {
        engine::GameObject* go = c->gameObject();
        // Blades and balls are followed through mSaws and mBalls. The two loops above must come
        // first, or a blade tagged Kill would also be listed as a deadly thing that stands still.
        if (std::find(moving.begin(), moving.end(), go) != moving.end()) continue;
        // A gate is read through mGates, and a cannon's own collider is its zone, projected
        // together with its ball.
        if (go->GetComponent<GateController>() || go->GetComponent<CannonController>()) continue;
        // This list and the chain of kinds in LookAtDangers belong together: whatever passes here
        // without a branch of its own there is reported as Deadly.
        const bool thing = go->GetComponent<AnimalTrapController>() || go->GetComponent<CatchUpController>() ||
                           go->GetComponent<BoomController>() || go->GetComponent<FriendsController>() ||
                           go->GetComponent<SwitchController>() || go->CompareTag("Kill");
        if (thing) mOthers.emplace_back(c);
    }
}

engine::Transform* CourseView::crowdRoot() const { return mCourse ? mCourse->playerParent.get() : nullptr; }

float CourseView::sidewaySpeed() const { return mCourse ? mCourse->sidewaySpeed : 0.0f; }

int CourseView::CrowdCount() const {
    engine::Transform* root = crowdRoot();
    if (!root) return 0;
    int n = 0;
    for (engine::Transform* c : root->children()) n += Running(MemberOn(c));
    return n;
}

int CourseView::Walkers() const {
    engine::Transform* root = crowdRoot();
    if (!root) return 0;
    int n = 0;
    // Running is not asked, so a member bound for a cell counts even if it has left the crowd.
    for (engine::Transform* c : root->children())
        if (PlayerCollisions* m = MemberOn(c); m && m->isGoingToCell && !m->Root()->isDestroying()) ++n;
    return n;
}

void CourseView::Observe(float dt) {
    engine::Transform* root = crowdRoot();
    if (!root) return;
    const Vector3 p = root->position();
    const Vector3 forward = Flat(root->forward());
    // The first frame has nothing to compare with. Moving 0.14 in 0.02 seconds gives a speed of 7;
    // after a jump of 5 or more the old speed stays, and the next frame measures from the new
    // place.
    if (mRootSeen && dt > 0.0f) {
        const float moved = Vector3::Dot(p - mLastRoot, forward);
        if (std::fabs(moved) < kRestartJump) mSpeed = moved / dt;
    }
    mLastRoot = p;
    mRootSeen = true;
    float top = 0.0f;
    engine::Collider* ground = nullptr;
    // Over water no ground is hit and the last known edges stay in force.
    if (GroundTop(p, top, &ground) && ground) {
        const engine::Bounds b = ground->bounds();
        mTrack = {b.center.z - b.extents.z, b.center.z + b.extents.z};
    }
    for (Saw& s : mSaws) {
        if (!s.saw || !s.saw->sawObject) continue;
        const float z = s.saw->sawObject->position().z;
        if (s.seen) {
            const float d = z - s.last;
            s.moving = std::fabs(d) > kStill;
            if (s.moving) {
                s.stillFor = 0.0f;
                const auto& e = s.saw->edges;
                // The product below is positive when the step and the way from A to B have the
                // same sign: with A at 3 and B at -3, a step of -0.1 gives 0.6, so the saw heads
                // for B. Without both edges, +z counts as towards B.
                const float ab = e.size() >= 2 && e[0] && e[1] ? e[1]->position().z - e[0]->position().z : 1.0f;
                s.towardsB = d * ab > 0.0f;
            } else {
                s.stillFor += dt;
            }
        }
        s.last = z;
        s.seen = true;
    }
    for (Ball& b : mBalls) {
        if (!b.cannon || !b.cannon->bullet) continue;
        const float z = b.cannon->bullet->position().z;
        // A leap of 5 or more within a frame is taken as the ball being put back, not as flight.
        b.moving = b.seen && std::fabs(z - b.last) > kStill && std::fabs(z - b.last) < kRestartJump;
        b.last = z;
        b.seen = true;
    }
}

RunnerView CourseView::Look(float lateralSpeed) const {
    RunnerView v;
    engine::Transform* root = crowdRoot();
    if (!root) return v;
    const Vector3 r = root->position();
    const Vector3 forward = Flat(root->forward());
    v.rootLateral = r.z;
    v.track = mTrack;
    v.lateralSpeed = lateralSpeed;
    // While the crowd stands or has just been attached, the observed speed says nothing about the
    // run to come, so the course's own speed is used, at least 0.5.
    v.speed = mSpeed > 0.5f ? mSpeed : (mCourse ? std::max(mCourse->playerMoveSpeed, 0.5f) : 7.0f);
    for (engine::Transform* c : root->children()) {
        PlayerCollisions* m = MemberOn(c);
        if (!Running(m)) continue;
        const Vector3 p = m->transform()->position();
        v.members.push_back({p.z - r.z, Vector3::Dot(p - r, forward)});
    }
    LookAtGates(v, r, forward);
    LookAtDangers(v, r, forward);
    return v;
}

void CourseView::LookAtGates(RunnerView& v, Vector3 root, Vector3 forward) const {
    struct Seen {
        Thing thing;
        bool spent;
    };
    std::vector<Seen> gates;
    for (const auto& g : mGates) {
        if (!g || !g->gameObject()->activeInHierarchy()) continue;
        engine::Collider* col = g->col ? g->col.get() : g->GetComponent<engine::Collider>();
        if (!col || !g->operationText) continue;
        const auto label = ParseGateLabel(g->operationText->text);
        if (!label) continue;
        // A disabled collider marks a gate as used. It stays in the list for now, because its
        // whole row has to be found and dropped with it.
        Seen s{{}, !col->enabled()};
        s.thing.kind = ThingKind::Gate;
        s.thing.gate = *label;
        Project(col->bounds(), root, forward, s.thing.along, s.thing.lateral);
        gates.push_back(s);
    }
    // Gates side by side form a row; once the crowd has gone through one, the row is spent.
    std::stable_sort(gates.begin(), gates.end(), [](const Seen& a, const Seen& b) { return a.thing.along.min < b.thing.along.min; });
    int row = -1;
    float rowEnd = -1e9f;
    std::vector<int> spentRows;
    for (Seen& s : gates) {
        // Gates overlapping along the run share a row: spans 10 to 11, 10.5 to 11.5 and 20 to 21
        // give rows 0, 0 and 1. This needs the sort by nearest edge, and the very low first rowEnd
        // makes the first gate open row 0.
        if (s.thing.along.min > rowEnd) {
            ++row;
            rowEnd = s.thing.along.max;
        }
        rowEnd = std::max(rowEnd, s.thing.along.max);
        s.thing.row = row;
        if (s.spent) spentRows.push_back(row);
    }
    // Dropping happens only after all rows are known, since a used gate may come later in its row
    // than an unused one. Spent rows keep their numbers, so the first row handed over need not be
    // 0.
    for (const Seen& s : gates)
        if (std::find(spentRows.begin(), spentRows.end(), s.thing.row) == spentRows.end()) v.things.push_back(s.thing);
}

void CourseView::LookAtDangers(RunnerView& v, Vector3 root, Vector3 forward) const {
    for (const auto& c : mOthers) {
        if (!Live(c.get())) continue;
        engine::GameObject* go = c->gameObject();
        Thing t;
        engine::Bounds b = c->bounds();
        // This has to be tested before the blast gets its full size below, or a bomb that has not
        // gone off would look like a blast.
        if (b.extents.x <= 0.0f && b.extents.z <= 0.0f) continue;  // a blast not set off
        if (const BoomController* bomb = BombOfBlast(go)) {
            // A blast grows to its full size within a moment: it is seen at that size.
            const float r = BlastReach(*bomb);
            b.extents = Vector3(r, r, r);
        }
        Project(b, root, forward, t.along, t.lateral);
        if (go->GetComponent<AnimalTrapController>()) {
            t.kind = ThingKind::Trap;
        } else if (go->GetComponent<CatchUpController>()) {
            t.kind = ThingKind::Catcher;
        } else if (auto* bomb = go->GetComponent<BoomController>()) {
            // Only the bomb itself is dropped here; a blast volume tagged Kill has its own entry
            // and is judged separately.
            if (bomb->spent() || (bomb->boomObj && !bomb->boomObj->activeSelf())) continue;
            t.kind = ThingKind::Bomb;
            t.reach = BlastReach(*bomb);
        } else if (auto* friendly = go->GetComponent<FriendsController>()) {
            if (friendly->isActive || (friendly->fatherObj && !friendly->fatherObj->activeSelf())) continue;
            t.kind = ThingKind::Friend;
        } else if (go->GetComponent<SwitchController>()) {
            t.kind = ThingKind::Switch;
        } else {
            float top = 0.0f;
            // With the ground at 0, a box whose top is at -0.06 is skipped and one at -0.04 still
            // kills. Where no ground is found, the thing stays deadly.
            if (GroundTop(b.center, top) && b.max().y < top - kRetracted) continue;  // pulled under the ground
            t.kind = ThingKind::Deadly;
        }
        v.things.push_back(t);
    }
    for (const Saw& s : mSaws) {
        RotateKillController* saw = s.saw.get();
        if (!saw || !saw->sawObject || !saw->sawObject->gameObject()->activeInHierarchy()) continue;
        auto* blade = saw->sawObject->gameObject()->GetComponent<engine::Collider>();
        if (!Live(blade)) continue;
        Thing t;
        Project(blade->bounds(), root, forward, t.along, t.lateral);
        // A saw that stands for good needs no forecast, only its box. The code below reads both
        // edges and divides by movementSpeed, relying on Moves() to have ruled out a saw without
        // them.
        if (!saw->Moves()) {
            t.kind = ThingKind::Deadly;
            v.things.push_back(t);
            continue;
        }
        t.kind = ThingKind::Saw;
        Shuttle& m = t.saw;
        m.endA = saw->edges[0]->position().z;
        m.endB = saw->edges[1]->position().z;
        // The speed counts legs per second, whatever the distance: 0.5 means two seconds from end
        // to end.
        m.legTime = 1.0f / saw->movementSpeed;
        m.pause = saw->delayTime;
        m.position = saw->sawObject->position().z;
        m.moving = s.moving;
        m.towardsB = s.towardsB;
        // A waiting saw leaves next for the far end, so standing nearer to A means towards B. The
        // direction Observe remembered is that of the leg just finished.
        if (!s.moving) m.towardsB = std::fabs(m.position - m.endA) < std::fabs(m.position - m.endB);
        m.waited = s.stillFor;
        m.along = t.along;
        m.half = (t.lateral.max - t.lateral.min) * 0.5f;
        v.things.push_back(t);
    }
    for (const Ball& b : mBalls) {
        CannonController* cannon = b.cannon.get();
        // Written as a negation so that a speed that is not a number is refused along with zero
        // and negative ones, before the division below.
        if (!cannon || !cannon->bullet || !cannon->arrivedPoint || !(cannon->bulletMoveSpeed > 0.0f)) continue;
        auto* ball = cannon->bullet->gameObject()->GetComponent<engine::Collider>();
        auto* zone = cannon->GetComponent<engine::Collider>();
        if (!Live(ball) || !Live(zone)) continue;
        Thing t;
        t.kind = ThingKind::Cannon;
        Span lateral;
        // The ball gives the lane, the stretch of the run it sweeps across, and its own width; the
        // cannon's collider gives the zone, which also serves as the place of the whole thing.
        Project(ball->bounds(), root, forward, t.cannon.lane, lateral);
        Project(zone->bounds(), root, forward, t.cannon.zone, t.lateral);
        t.along = t.cannon.zone;
        Cannon& m = t.cannon;
        m.half = (lateral.max - lateral.min) * 0.5f;
        m.origin = cannon->originBulletPos.z;
        m.target = cannon->arrivedPoint->position().z;
        // A distance of 12 at a speed of 6 is a flight of 2 seconds.
        m.flightTime = cannon->distance / cannon->bulletMoveSpeed;
        m.delay = cannon->bulletDelayTime;
        m.firing = cannon->openFire;
        m.moving = b.moving;
        m.position = cannon->bullet->position().z;
        v.things.push_back(t);
    }
}

}  // namespace zorby::bot
