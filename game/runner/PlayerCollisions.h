#pragma once
// One soldier of a runner crowd, on the first child of the member's root: it decides what a
// touched course object does (by the object's tag), plays its own jumps, drops and fall from
// the track, and at the finish walks to its grid cell or to the collection point.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"

namespace engine {
class Animator;
class Collider;
class FieldTable;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine

namespace zorby {

class JumpTrigerController;
class JumpUpController;
class FallDownController;
class TargetRendererChange;

class PlayerCollisions : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "PlayerCollisions";
    static void DeclareFields(engine::FieldTable& t);

    static constexpr const char* runAction = "run";    // animator triggers
    static constexpr const char* idleAction = "idle";
    static constexpr const char* kRunState = "Run";
    static constexpr float detectGroundDis = 30.0f;    // ground ray length
    static constexpr float FallDownX_Min = 3.0f;       // ranges of the fall off the track
    static constexpr float FallDownX_Max = 4.0f;
    static constexpr float FallDownY_Min = -2.0f;
    static constexpr float FallDownY_Max = -2.5f;
    static constexpr float FallDownZ = 1.0f;
    static constexpr float kFallTime = 0.8f;
    static constexpr float kFallTurnTime = 0.7f;
    static constexpr float kArriveDistance = 0.2f;     // the finish walk has arrived
    static constexpr int kGroundCheckFrames = 10;      // a ground check on one frame in ten

    engine::Ref<TargetRendererChange> shadowRender;
    engine::Ref<engine::Transform> bodyRoot;  // where the ground ray starts
    engine::Ref<engine::Transform> headRoot;  // above the head, for the crowd's label
    engine::Ref<engine::Animator> mAnimator;

    bool isGoingToCell = false;  // on the finish walk
    bool isFalling = false;      // falling off the track
    engine::Vector3 destPos;     // world target of the finish walk
    int destCellID = -1;         // target grid cell, -1 for the collection point
    int groundLayer = 0;         // mask of the "Ground" layer
    engine::Ref<engine::Rigidbody> rigi;
    engine::Coroutine cor;       // the pending delayed call of a jump
    float moveToCellSpeed = 0.0f;
    bool isCatched = false;      // seized by a catcher

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    engine::Vector3 GetHeadPos() const;
    void PlayRun();
    void PlayIdle();
    void AnimRunReset();
    // Dies: the root goes with the death effect and sound.
    void Killed();
    // Goes quietly (the finish walk has arrived): the root goes with the death sound.
    void Destroy();
    void GoToAllyCell(engine::Vector3 pos, int cellID, float speed);
    void GoToRecycleCell(engine::Vector3 pos, float speed);
    // World height of the ground below, 0 when there is none within reach.
    float GetGroundHeigh() const;
    // Off the track: out of the crowd at once, dead at the end of the fall.
    void FallingDown();

    // A jump, drop or pull moves the soldier off the ground on purpose: no ground check then.
    bool IsAirborne() const { return mAirborne; }
    // Once out of the crowd (falling, or walking off after the finish) a soldier acts alone
    // and its contacts no longer change the course or the crowd.
    bool HasLeftCrowd() const { return isFalling || isGoingToCell; }
    // The member's root, which the crowd places on its lattice.
    engine::GameObject* Root() const;

    // Over a gap, up onto a higher level, down to the ground: the soldier's own movement, and
    // the camera told to follow.
    void Jump(const JumpTrigerController& j);
    void JumpUp(const JumpUpController& j);
    void DropDown(const FallDownController& f);

private:
    // Runs `fn` after `seconds` unless this soldier is gone by then; kept in `cor`.
    void After(float seconds, std::function<void()> fn);
    // The node's local height to `height`, eased in and out.
    engine::Tween HeightTween(float height, float seconds);
    bool HitsGround(float* height) const;
    void WalkToTarget();

    bool mAirborne = false;
    engine::Tween mHeight;
    engine::Sequence mFall;
};

}  // namespace zorby
