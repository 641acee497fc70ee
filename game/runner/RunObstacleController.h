#pragma once
// The root of a runner course. It owns the crowd (its members, their places on the lattice,
// the counter label), steers it from the finger, drives the camera from the start pose
// through the run and its jumps back to the battle pose, applies the gates, notices the
// failure and the finish, reports both, and hands the survivors to the formation grid.
//
// The battle flow makes the course; the course finds the scene's battle controller itself as
// it is made. Obstacles and members reach it only through the bus.
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "game/runner/CrowdLattice.h"
#include "game/runner/CrowdMembers.h"
#include "game/runner/FriendsController.h"

namespace engine {
class FieldTable;
class Prefab;
class Transform;
}  // namespace engine

namespace zorby {

class ArmyNumberController;
class BattleController;
class PlayerCollisions;
class TargetRendererChange;

class RunObstacleController : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "RunObstacleController";
    static void DeclareFields(engine::FieldTable& t);

    enum class OperationType : int32_t { addition = 0, difference = 1, multiplication = 2, division = 3 };
    // What a gate sends.
    struct OperationParam {
        int32_t group = 0;  // gates sharing a group count once per run
        OperationType operation = OperationType::addition;
        int32_t number = 0;
        int32_t instanceID = 0;  // always 0 from gates
    };
    // Lets files name operations ("multiplication") as well as number them.
    static void DeclareOperationNames();
    // The crowd size a gate leaves: never negative; a division by zero (or less) changes nothing.
    static int Apply(OperationType operation, int count, int number);

    static constexpr float kArriveDistance = 0.5f;  // camera glides end this close...
    static constexpr float kArriveAngle = 0.5f;     // ...and this many degrees off
    static constexpr float kMergeHintDelay = 2.0f;  // from the fight button to the merge hints
    static constexpr int kCellsOfSmallGrid = 9;     // more unlocked cells move the collection point

    // ---- designer fields ----
    engine::Ref<engine::Transform> playerPoint;       // the crowd's start pose
    engine::Ref<engine::Transform> cameraBeginPoint;  // camera before the run and after a restart
    engine::Ref<engine::Transform> cameraRunPoint;    // camera while running, relative to playerPoint
    float cameraZoomInTime = 1.0f;
    float maxLeftMoveWidth = 8.0f;
    float maxRightMoveWidth = 9.0f;
    float sidewaySpeed = 5.0f;      // lateral units per pixel of finger movement
    float playerMoveSpeed = 5.0f;   // forward units per second
    float cameraBackSpeed = 5.0f;
    float cameraFinishSpeed = 0.1f;
    float cameraFinishDelayTime = 0.0f;
    float moveToCellSpeed = 10.0f;
    float moveToRecycleSpeed = 10.0f;
    float hideFogTime = 0.5f;
    engine::Vector3 lightDir;
    engine::Color shadowColor;

    // ---- run state ----
    engine::Ref<engine::Transform> playerParent;  // the crowd root, "PlayerList"
    CrowdMembers playerList;                      // oldest first
    CrowdLattice lattice;                         // the taken and the candidate places
    float touchDragLeftWidth = 0.0f, touchDragRightWidth = 0.0f;  // bounds of the root's lateral coordinate
    std::unordered_set<int32_t> passGroup;        // gate groups applied in this run
    bool IsRuning = false, IsResetCamera = false, IsFinishMoveCamera = false;
    bool isJumpUp = false, isJumpZero = false;    // a camera jump tween runs
    engine::Ref<engine::Transform> cameraTran;
    engine::Vector3 cameraOffset, cameraFinalOffset, jumpOffset;
    engine::Quaternion cameraPointRotate;
    engine::Vector3 originPos;      // the camera's battle pose
    engine::Quaternion originRotate;
    float cameraFinishStartTime = 0.0f;
    float playerLocalHeigh = 0.0f;  // the crowd's jump height; new members start there
    float beginTime = 0.0f;
    float hor = 0.0f;               // the finger's last horizontal movement, pixels
    int leftArmyNum = 0;            // survivors sent to the collection point
    int goToCellArmyNum = 0;        // survivors sent to grid cells
    engine::Ref<ArmyNumberController> armyNum;
    std::vector<engine::Ref<TargetRendererChange>> renderList;
    engine::Coroutine cor;          // the pending call of the finish sequence
    engine::Ref<BattleController> battleCtrl;

    // Finds the scene's battle controller and sets the course up with it.
    void Awake() override;
    // Plays Ready, and puts the crowd and the camera where the battle has placed the course.
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void Init(BattleController* battle);

    // ---- event handlers ----
    void OnRunnerStart();
    void OnUpdatePlayerNumber(OperationParam param);
    void OnGameReset();
    void OnGameFinish();
    void OnKillPlayer(int instanceID);
    void OnRemovePlayer(int instanceID);
    void OnModifyJumpOffset(float playerHeigh, float jumpTime, bool playSound);
    void OnModifyJumpOffsetZero(float playerHeigh, float jumpTime, bool playSound);
    void OnSyncPlayerRun();
    void OnCreateFriend(FriendsController::FriendInfo info, engine::Transform* player);
    void OnDisplayArmyNum(bool flag);
    void OnPlayRunningSound();

    // ---- the crowd ----
    void CreateFirstPlayer();
    PlayerCollisions* CreatePlayer();
    void InsertObjectPoint(engine::Vector3 p);
    void RemoveObjectPoint(engine::Vector3 p);
    engine::Vector3 GetEmptyPoint() const { return lattice.GetEmptyPoint(); }
    engine::Vector3 GetNearEmptyPoint(engine::Vector3 q) const { return lattice.GetNearEmptyPoint(q); }
    // The lateral range from the crowd's width.
    void CaculateMaxLimit();
    void GameOver();
    void RunToAllyCell();
    int memberCount() const { return static_cast<int>(playerList.size()); }

    // The run is over for good: finished and handed to the grid.
    bool finished() const { return mFinished; }
    // The crowd is lost and the try-again panel waits.
    bool failed() const { return mFailed; }

private:
    // The crowd root at playerPoint, the camera at the begin pose.
    void PlaceAtStart();
    void Steer();
    void ResetCameraStep();
    void FinishCameraStep();
    void UpdateLabel();
    // Takes a member out of the crowd and frees its place; null when it is not in the crowd.
    PlayerCollisions* TakeOut(int instanceID);
    void KillAll();
    void StartFinishGlide();
    static int Level();
    void Subscribe(bool on);

    std::shared_ptr<engine::Prefab> mPlayerPrefab;
    engine::Tween mZoomIn, mJumpUp, mJumpZero, mFog;
    bool mInitialised = false;
    bool mFinished = false;
    bool mFailed = false;
    bool mSubscribed = false;
    bool mSyncRunPending = false;
};

}  // namespace zorby
