/*
 * Runs one crowd soldier: it turns trigger contacts into course actions, tweens jumps and drops,
 * watches for missing ground and walks the soldier to its target at the finish. OnTriggerEnter
 * picks a handler by tag, and the jump handlers set mAirborne so that Update leaves out its ground
 * check until landing. In Update the finish walk comes before that check. The crowd learns of
 * losses through broadcasts, while the scene object itself goes through Killed or Destroy.
 */
#include "game/runner/PlayerCollisions.h"

#include <functional>
#include <string>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tweens.h"
#include "game/core/EventBus.h"
#include "game/core/GameCoroutine.h"
#include "game/core/MsgType.h"
#include "game/core/Utils.h"
#include "game/data/GlobalConstant.h"
#include "game/grid/BattleController.h"
#include "game/runner/AnimalTrapController.h"
#include "game/runner/BoomController.h"
#include "game/runner/CannonController.h"
#include "game/runner/CatchUpController.h"
#include "game/runner/CourseMarkers.h"
#include "game/runner/FriendsController.h"
#include "game/runner/GateController.h"
#include "game/runner/SwitchController.h"
#include "game/runner/TargetRendererChange.h"
#include "game/sound/SoundManager.h"

namespace zorby {

using brisko::EventBus;
using engine::Vector3;

namespace {

void PlaySound(const std::string& path) { brisko::SoundManager::Instance().PlaySoundByName(path, false); }

// The touched object's component of type T, or null (a course object without it does nothing).
template <class T>
T* Touched(engine::Collider& other) {
    return other.gameObject()->GetComponent<T>();
}

using ContactHandler = void (*)(PlayerCollisions&, engine::Collider&);

// What a contact with each tag does; a tag not listed does nothing.
const std::pair<const char*, ContactHandler> kContacts[] = {
    {"Gate", [](PlayerCollisions&, engine::Collider& o) { if (auto* g = Touched<GateController>(o)) g->DoAction(); }},
    {"Kill", [](PlayerCollisions& p, engine::Collider&) { EventBus::Broadcast(MsgType::KillPlayer, p.GetInstanceID()); }},
    {"Finish", [](PlayerCollisions&, engine::Collider&) { EventBus::Broadcast(MsgType::GameFinish); }},
    {"Switch", [](PlayerCollisions&, engine::Collider& o) { if (auto* s = Touched<SwitchController>(o)) s->DoAction(); }},
    {"Cannon", [](PlayerCollisions&, engine::Collider& o) { if (auto* c = Touched<CannonController>(o)) c->DoAction(); }},
    {"CatchUp",
     [](PlayerCollisions& p, engine::Collider& o) {
         // A soldier already seized falls through to the later tags, which it matches none of.
         if (p.isCatched) return;
         // Set before the pull starts, so a second catcher cannot seize the same soldier. Update
         // reads it too and skips the ground check while the soldier is dragged.
         p.isCatched = true;
         if (auto* c = Touched<CatchUpController>(o)) c->DoAction(&p);
     }},
    {"Jump", [](PlayerCollisions& p, engine::Collider& o) { if (auto* j = Touched<JumpTrigerController>(o)) p.Jump(*j); }},
    {"JumpUp", [](PlayerCollisions& p, engine::Collider& o) { if (auto* j = Touched<JumpUpController>(o)) p.JumpUp(*j); }},
    {"FallDown", [](PlayerCollisions& p, engine::Collider& o) { if (auto* f = Touched<FallDownController>(o)) p.DropDown(*f); }},
    {"Friends",
     [](PlayerCollisions& p, engine::Collider& o) { if (auto* f = Touched<FriendsController>(o)) f->DoAction(p.transform()); }},
    {"TNT", [](PlayerCollisions&, engine::Collider& o) { if (auto* b = Touched<BoomController>(o)) b->DoAction(); }},
    {"Trap",
     [](PlayerCollisions& p, engine::Collider& o) {
         // The soldier dies whether or not the object has a trap component; only the trap's own
         // reaction depends on it.
         EventBus::Broadcast(MsgType::KillPlayer, p.GetInstanceID());
         if (auto* t = Touched<AnimalTrapController>(o)) t->DoAction();
     }},
};

}  // namespace

void PlayerCollisions::DeclareFields(engine::FieldTable& t) {
    t.Field("shadowRender", &PlayerCollisions::shadowRender)
        .Field("bodyRoot", &PlayerCollisions::bodyRoot)
        .Field("headRoot", &PlayerCollisions::headRoot)
        .Field("mAnimator", &PlayerCollisions::mAnimator);
}

void PlayerCollisions::Awake() {
    rigi = GetComponent<engine::Rigidbody>();
    if (rigi) {
        // Tweens and the finish walk move the soldier, so physics must not push it or pull it
        // down; the body is there for the contacts.
        rigi->useGravity = false;
        rigi->isKinematic = true;
    } else {
        // Without a body neither side of a contact with a course trigger would hear it.
        static bool told = false;
        // The flag is shared by all soldiers, so a crowd of hundreds logs this once and not once
        // per member.
        if (!told) engine::Log::Error("PlayerCollisions on '{}': no Rigidbody, so no course object will touch it",
                                      gameObject()->name());
        told = true;
    }
    // Negative means no cell, which WalkToTarget reads on arrival.
    destCellID = -1;
    const int ground = engine::LayerMask::NameToLayer(GlobalConstant::LayerName_Ground);
    // Layer 8 gives the mask 256. A negative layer cannot be shifted by, so the mask becomes 0,
    // which HitsGround treats as no ground anywhere.
    groundLayer = ground >= 0 ? 1 << ground : 0;
}

void PlayerCollisions::OnDestroy() {
    brisko::GameCoroutine::CancelCall(cor);
    // The callbacks of both tweens use this, so neither may complete after the object is gone.
    mHeight.Kill();
    mFall.Kill();
}

// Destroying the parent takes this node and its siblings along; a soldier without a parent is its
// own root.
engine::GameObject* PlayerCollisions::Root() const {
    engine::Transform* parent = transform()->parent();
    return parent ? parent->gameObject() : gameObject();
}

Vector3 PlayerCollisions::GetHeadPos() const { return (headRoot ? headRoot.get() : transform())->position(); }

void PlayerCollisions::PlayRun() {
    if (mAnimator) mAnimator->SetTrigger(runAction);
}

void PlayerCollisions::PlayIdle() {
    if (!mAnimator) return;
    mAnimator->SetTrigger(idleAction);
    // Jumps, drops, falls and arrival all pass through here, so the running sound ends with the
    // run. Without an animator the method has already returned.
    brisko::SoundManager::Instance().Stop(GlobalConstant::RunningClipName);
}

void PlayerCollisions::AnimRunReset() {
    if (mAnimator) mAnimator->Play(kRunState, 0, 0.0f);
}

void PlayerCollisions::Killed() {
    // Read before the destroy call, so the effect plays where the soldier stood.
    const Vector3 at = transform()->position();
    engine::Object::Destroy(Root());
    brisko::Utils::PlayEffectWithName(GlobalConstant::SoldierDead_Knight, at, engine::Quaternion::identity(), 0.0f);
    PlaySound(GlobalConstant::Death);
}

// Ends the soldier as Killed does but without the death effect; WalkToTarget uses it on arrival.
void PlayerCollisions::Destroy() {
    engine::Object::Destroy(Root());
    PlaySound(GlobalConstant::Death);
}

// Only records the target. Update does the walking, and while the walk lasts it does not check for
// ground.
void PlayerCollisions::GoToAllyCell(Vector3 pos, int cellID, float speed) {
    destPos = pos;
    destCellID = cellID;
    moveToCellSpeed = speed;
    isGoingToCell = true;
}

// destCellID is left alone: it keeps the -1 from Awake unless a cell was assigned earlier, and
// that value makes arrival send ModifyLeftNumber instead of BUY_SOLDIER.
void PlayerCollisions::GoToRecycleCell(Vector3 pos, float speed) {
    destPos = pos;
    moveToCellSpeed = speed;
    isGoingToCell = true;
}

// ---- contacts ----

void PlayerCollisions::OnTriggerEnter(engine::Collider& other) {
    // A soldier out of the crowd may still pass through triggers while its object lives, and must
    // not set anything off.
    if (HasLeftCrowd()) return;
    const std::string& tag = other.gameObject()->tag();
    for (const auto& [name, handler] : kContacts)
        if (tag == name) {
            handler(*this, other);
            return;
        }
}

void PlayerCollisions::OnTriggerExit(engine::Collider& other) {
    // Unlike entering, leaving is handled without asking whether the soldier is still in the
    // crowd, so the exit of one that has left it can stop the cannon too.
    if (!other.gameObject()->CompareTag("Cannon")) return;
    if (auto* c = Touched<CannonController>(other)) c->ActionCancel();
}

// ---- jumps ----

void PlayerCollisions::After(float seconds, std::function<void()> fn) {
    // The soldier may be gone when the delay runs out; the checked reference then turns the call
    // into nothing.
    engine::Ref<PlayerCollisions> self(this);
    cor = brisko::GameCoroutine::DelayedCall(
        [self, fn = std::move(fn)] {
            if (self) fn();
        },
        seconds);
}

engine::Tween PlayerCollisions::HeightTween(float height, float seconds) {
    return engine::Tweens::LocalMoveY(transform(), height, seconds).SetEase(engine::Ease::InOutQuad);
}

// jumpTime covers the whole arc: 1.2 means 0.6 seconds up and 0.6 down. Each half sends its own
// camera message, cameraDelayTime after that half begins.
void PlayerCollisions::Jump(const JumpTrigerController& j) {
    // Copied out of the marker because the callbacks run later and should not hold on to j.
    const float height = j.jumpHeigh, half = j.jumpTime * 0.5f, delay = j.cameraDelayTime;
    PlayIdle();
    EventBus::Broadcast(MsgType::DisplayArmyNum, false);
    After(delay, [height, half] { EventBus::Broadcast(MsgType::PlayerJump, height, half, true); });
    mAirborne = true;
    // Two height tweens would write the same local Y, so a new jump replaces the one under way.
    mHeight.Kill();
    mHeight = HeightTween(height, half).OnComplete([this, half, delay] {
        After(delay, [half] { EventBus::Broadcast(MsgType::PlayerFallDown, 0.0f, half, false); });
        // mHeight now holds the descent, so killing it stops whichever half is running.
        mHeight = HeightTween(0.0f, half).OnComplete([this] {
            mAirborne = false;
            EventBus::Broadcast(MsgType::SyncPlayerRun);
        });
    });
}

// Works like Jump, but rise and descent have their own times and the descent ends on the ground
// found below, not at 0.
void PlayerCollisions::JumpUp(const JumpUpController& j) {
    const float height = j.jumpHeigh, up = j.jumpUpTime, back = j.jumpUpBackTime, delay = j.cameraDelayTime;
    PlayIdle();
    EventBus::Broadcast(MsgType::DisplayArmyNum, false);
    After(delay, [height, up] { EventBus::Broadcast(MsgType::PlayerJump, height, up, true); });
    mAirborne = true;
    mHeight.Kill();
    mHeight = HeightTween(height, up).OnComplete([this, back, delay] {
        // Looked up at the top of the rise, when the body is above the level it is to land on.
        // With nothing below, the result is 0.
        const float ground = GetGroundHeigh();
        After(delay, [ground, back] { EventBus::Broadcast(MsgType::PlayerJump, ground, back, false); });
        mHeight = HeightTween(ground, back).OnComplete([this, ground] {
            mAirborne = false;
            // The shadow changes level only on landing; until then it keeps the ground height it
            // had.
            if (shadowRender) shadowRender->ModifyGroundHeight(ground);
            EventBus::Broadcast(MsgType::DisplayArmyNum, true);
            EventBus::Broadcast(MsgType::SyncPlayerRun);
        });
    });
}

// A single tween down to local height 0, with no rise and no ground lookup. The soldier starts
// down at once and only the camera message waits.
void PlayerCollisions::DropDown(const FallDownController& f) {
    const float land = f.landTime;
    PlayIdle();
    After(f.cameraDelayTime, [land] { EventBus::Broadcast(MsgType::PlayerFallDown, 0.0f, land, true); });
    mAirborne = true;
    mHeight.Kill();
    mHeight = HeightTween(0.0f, land).OnComplete([this] {
        mAirborne = false;
        if (shadowRender) shadowRender->ModifyGroundHeight(0.0f);
        EventBus::Broadcast(MsgType::SyncPlayerRun);
    });
}

// ---- the ground, the fall and the finish walk ----

bool PlayerCollisions::HitsGround(float* height) const {
    const Vector3 from = (bodyRoot ? bodyRoot.get() : transform())->position();
    engine::RaycastHit hit;
    // Trigger volumes on the ground layer are nothing to stand on.
    const bool found = groundLayer != 0 && engine::Physics::Raycast(from, Vector3::down(), hit, detectGroundDis,
                                                                   groundLayer, engine::QueryTriggerInteraction::Ignore);
    // A miss also reports 0, so a caller that must tell ground at height 0 from no ground needs
    // the return value.
    if (height) *height = found ? hit.point.y : 0.0f;
    return found;
}

float PlayerCollisions::GetGroundHeigh() const {
    float h = 0.0f;
    HitsGround(&h);
    return h;
}

void PlayerCollisions::Update() {
    if (isGoingToCell) {
        WalkToTarget();
        return;
    }
    // A soldier in a jump or a pull may rightly have no ground below it, and one already falling
    // must not start a second fall.
    if (isFalling || mAirborne || isCatched) return;
    // One ray per soldier per frame adds up in a large crowd, so rays are cast only on frames
    // divisible by kGroundCheckFrames; a value of 5 would mean frames 5, 10 and 15.
    if (engine::Time::frameCount() % kGroundCheckFrames != 0) return;
    if (!HitsGround(nullptr)) FallingDown();
}

void PlayerCollisions::WalkToTarget() {
    engine::Transform* node = transform();
    // MoveTowards stops at the target, so a long frame cannot overshoot it. At speed 10 a frame of
    // 0.02 seconds covers 0.2 units.
    const Vector3 at = Vector3::MoveTowards(node->position(), destPos, moveToCellSpeed * engine::Time::deltaTime());
    node->set_position(at);
    if (Vector3::Distance(at, destPos) >= kArriveDistance) return;
    isGoingToCell = false;
    PlayIdle();
    if (destCellID < 0)
        EventBus::Broadcast(MsgType::ModifyLeftNumber);
    else
        EventBus::Broadcast(MsgType::BUY_SOLDIER, BattleController::TakeOutSoldierID(), destCellID);
    Destroy();
}

void PlayerCollisions::FallingDown() {
    isFalling = true;
    // The crowd drops the soldier at the start of the fall, while its object lives on until the
    // sequence ends and Killed destroys it.
    EventBus::Broadcast(MsgType::RemovePlayerFromList, GetInstanceID());
    const Vector3 target(engine::Random::Range(FallDownX_Min, FallDownX_Max),
                         engine::Random::Range(FallDownY_Max, FallDownY_Min),
                         engine::Random::Range(-FallDownZ, FallDownZ));
    const Vector3 turn(static_cast<float>(engine::Random::Range(90, 270)), static_cast<float>(engine::Random::Range(90, 270)),
                       static_cast<float>(engine::Random::Range(90, 270)));
    PlayIdle();
    mHeight.Kill();
    engine::Transform* node = transform();
    mFall = engine::Sequence::Create();
    // The turn is joined to the move, so both start together, and Killed waits for the whole
    // sequence.
    mFall.Append(engine::Tweens::LocalMove(node, target, kFallTime).SetEase(engine::Ease::Linear))
        .Join(engine::Tweens::LocalRotate(node, turn, kFallTurnTime))
        .SetEase(engine::Ease::Linear)
        .OnComplete([this] { Killed(); });
}

}  // namespace zorby
