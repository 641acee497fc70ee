// The course's life and its camera: set-up as the battle makes it, the start of the run, the
// steering, the camera's phases (begin pose, run offset, jumps, the glides back after a
// restart and after the finish) and the counter label.
#include "game/runner/RunObstacleController.h"

#include <string>

#include "engine/assets/Fields.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/tween/Tweens.h"
#include "game/core/EventBus.h"
#include "game/core/GameCoroutine.h"
#include "game/core/MsgType.h"
#include "game/core/Utils.h"
#include "game/data/GlobalConstant.h"
#include "game/grid/BattleController.h"
#include "game/grid/DragDropController.h"
#include "game/runner/ArmyNumberController.h"
#include "game/runner/PlayerCollisions.h"
#include "game/runner/TargetRendererChange.h"
#include "game/save/SaveManager.h"
#include "game/services/GMS.h"
#include "game/services/GMSExt.h"
#include "game/sound/SoundManager.h"

namespace zorby {

using brisko::EventBus;
using engine::Quaternion;
using engine::Vector3;
using R = RunObstacleController;

namespace {

// The one table of messages and handlers, walked for both subscribing and unsubscribing, so the
// two cannot drift apart. The visitor must be generic because the handlers differ in signature.
template <class Fn>
void ForEachHandler(Fn&& fn) {
    fn(MsgType::RunnerStart, &R::OnRunnerStart);
    fn(MsgType::UpdatePlayerNumber, &R::OnUpdatePlayerNumber);
    fn(MsgType::GameReset, &R::OnGameReset);
    fn(MsgType::GameFinish, &R::OnGameFinish);
    fn(MsgType::KillPlayer, &R::OnKillPlayer);
    fn(MsgType::RemovePlayerFromList, &R::OnRemovePlayer);
    fn(MsgType::PlayerJump, &R::OnModifyJumpOffset);
    fn(MsgType::PlayerFallDown, &R::OnModifyJumpOffsetZero);
    fn(MsgType::SyncPlayerRun, &R::OnSyncPlayerRun);
    fn(MsgType::CreateFriend, &R::OnCreateFriend);
    fn(MsgType::DisplayArmyNum, &R::OnDisplayArmyNum);
    fn(MsgType::PlayRunningSound, &R::OnPlayRunningSound);
}

brisko::SoundManager& Sound() { return brisko::SoundManager::Instance(); }

// Searches the scene root by root and takes the first battle controller found; null without a
// scene or a match.
BattleController* FindBattle(engine::Scene* scene) {
    if (!scene) return nullptr;
    for (engine::GameObject* root : scene->GetRootGameObjects())
        if (auto* battle = root->GetComponentInChildren<BattleController>()) return battle;
    return nullptr;
}

// Position and rotation must both be within tolerance. The glides cover a fraction of what remains
// each frame, so waiting for an exact match could keep them going long after the eye sees them
// stop.
bool Arrived(const engine::Transform& t, Vector3 pos, Quaternion rot) {
    return Vector3::Distance(t.position(), pos) < R::kArriveDistance && Quaternion::Angle(t.rotation(), rot) < R::kArriveAngle;
}

}  // namespace

void R::DeclareOperationNames() {
    engine::EnumNames<OperationType>::Set({{"addition", OperationType::addition},
                                           {"difference", OperationType::difference},
                                           {"multiplication", OperationType::multiplication},
                                           {"division", OperationType::division}});
}

void R::DeclareFields(engine::FieldTable& t) {
    t.Field("playerPoint", &R::playerPoint)
        .Field("cameraBeginPoint", &R::cameraBeginPoint)
        .Field("cameraRunPoint", &R::cameraRunPoint)
        .Field("cameraZoomInTime", &R::cameraZoomInTime)
        .Field("maxLeftMoveWidth", &R::maxLeftMoveWidth)
        .Field("maxRightMoveWidth", &R::maxRightMoveWidth)
        .Field("sidewaySpeed", &R::sidewaySpeed)
        .Field("playerMoveSpeed", &R::playerMoveSpeed)
        .Field("cameraBackSpeed", &R::cameraBackSpeed)
        .Field("cameraFinishSpeed", &R::cameraFinishSpeed)
        .Field("cameraFinishDelayTime", &R::cameraFinishDelayTime)
        .Field("moveToCellSpeed", &R::moveToCellSpeed)
        .Field("moveToRecycleSpeed", &R::moveToRecycleSpeed)
        .Field("hideFogTime", &R::hideFogTime)
        .Field("lightDir", &R::lightDir)
        .Field("shadowColor", &R::shadowColor);
}

int R::Level() { return brisko::SaveManager::Instance().playerConfig.curLevelID + 1; }

// The flag makes a repeated call with the same value do nothing, so no handler is registered
// twice.
void R::Subscribe(bool on) {
    if (on == mSubscribed) return;
    mSubscribed = on;
    ForEachHandler([this, on](const std::string& name, auto method) {
        if (on) {
            EventBus::MarkPermanent(name);
            EventBus::Subscribe(name, this, method);
        } else if (EventBus::HasListeners(name)) {
            EventBus::Unsubscribe(name, this, method);
        }
    });
}

// ---- life ----

void R::Awake() {
    renderList.clear();
    for (TargetRendererChange* r : GetComponentsInChildren<TargetRendererChange>(true)) renderList.emplace_back(r);
    Subscribe(true);
    BattleController* battle = FindBattle(gameObject()->scene());
    if (!battle)
        engine::Log::Warning("RunObstacleController: no BattleController in the scene; every survivor will walk to "
                             "the collection point");
    // A null battle is accepted here: the crowd, label and camera are still set up.
    Init(battle);
}

void R::Start() {
    Sound().PlaySoundByName(GlobalConstant::Ready, false);
    // The battle places the course after making it; the crowd and the camera follow it there.
    if (!IsRuning && !mFinished) PlaceAtStart();
}

// The jump and zoom tweens write into this object and the pending call belongs to it, so they are
// stopped first. The crowd root was created as an object of its own, not under the course, and is
// therefore destroyed explicitly; the label is its child.
void R::OnDestroy() {
    Subscribe(false);
    brisko::GameCoroutine::CancelCall(cor);
    mZoomIn.Kill();
    mJumpUp.Kill();
    mJumpZero.Kill();
    mFog.Kill();
    if (playerParent) Destroy(playerParent->gameObject());
}

void R::Init(BattleController* battle) {
    // A second pass would create another crowd root and record a camera pose that is no longer the
    // battle's.
    if (mInitialised) return;
    mInitialised = true;
    DragDropController::IsActivated = false;
    jumpOffset = Vector3::zero();
    battleCtrl = battle;
    if (!playerPoint) engine::Log::Error("RunObstacleController on '{}': no playerPoint; the crowd starts at the course root",
                                         gameObject()->name());

    playerParent = engine::GameObject::Create("PlayerList")->transform();
    if (engine::GameObject* label = brisko::Utils::CreateGameObjectWithName(GlobalConstant::ArmyNumPrefab, playerParent.get())) {
        armyNum = label->GetComponent<ArmyNumberController>();
        if (!armyNum) engine::Log::Error("RunObstacleController: {} has no ArmyNumberController", GlobalConstant::ArmyNumPrefab);
    }
    mPlayerPrefab = engine::Resources::LoadPrefab(GlobalConstant::RunnerPlayerPrefab);
    if (!mPlayerPrefab) engine::Log::Error("RunObstacleController: no crowd member template at {}; the course has no crowd",
                                           GlobalConstant::RunnerPlayerPrefab);
    CreateFirstPlayer();

    engine::Camera* camera = engine::Camera::main();
    cameraTran = camera ? camera->transform() : nullptr;
    if (cameraTran) {
        // The battle pose has to be read before PlaceAtStart moves the camera to the begin pose;
        // FinishCameraStep glides back to these values.
        originPos = cameraTran->position();
        originRotate = cameraTran->rotation();
    } else {
        engine::Log::Warning("RunObstacleController: no main camera; the run is played without one");
    }
    PlaceAtStart();
    for (const auto& r : renderList)
        if (r) r->ApplyShadow(lightDir, shadowColor, 0.0f);
    // Starting bounds for the root's z: widths of 8 left and 9 right give the range -8 to 9.
    touchDragRightWidth = maxRightMoveWidth;
    touchDragLeftWidth = -maxLeftMoveWidth;
}

// Camera poses are kept as offsets from the start point, so they stay valid once the crowd moves.
// With the start at x 10 and the begin camera at x 4, the offset is -6, and LateUpdate adds it to
// the crowd's current position. Without a playerPoint the course's own transform is the start. It
// can be called again after the course has been moved, since everything is read afresh.
void R::PlaceAtStart() {
    engine::Transform* start = playerPoint ? playerPoint.get() : transform();
    if (playerParent) playerParent->SetPositionAndRotation(start->position(), start->rotation());
    if (cameraBeginPoint) {
        cameraPointRotate = cameraBeginPoint->rotation();
        cameraOffset = cameraBeginPoint->position() - start->position();
        if (cameraTran) cameraTran->SetPositionAndRotation(cameraBeginPoint->position(), cameraPointRotate);
    }
    if (cameraRunPoint) cameraFinalOffset = cameraRunPoint->position() - start->position();
}

// ---- the run ----

void R::OnRunnerStart() {
    // One run per try: not while running, not after the finish, not while the crowd is lost
    // or the camera is still on its way back to the start.
    if (IsRuning || mFinished || mFailed || IsResetCamera) return;
    // From here Steer moves the crowd and LateUpdate owns the camera's position.
    IsRuning = true;
    beginTime = engine::Time::time();
    GMSExt::LogLevelStart(GMS::Instance(), Level());
    mZoomIn.Kill();
    // The offset is tweened, not the camera, so the zoom and the crowd's advance add up instead of
    // competing. The previous zoom is killed first because both would write cameraOffset.
    mZoomIn = engine::Tweens::To(
        this, [this] { return cameraOffset; }, [this](Vector3 v) { cameraOffset = v; }, cameraFinalOffset,
        cameraZoomInTime);
    Sound().PlaySoundByName(GlobalConstant::Running, true);
    playerList.ForEach([](PlayerCollisions* m) { m->PlayRun(); });
}

void R::Update() {
    Steer();
    if (IsResetCamera) ResetCameraStep();
    if (IsFinishMoveCamera) FinishCameraStep();
    // The label is refreshed on even frames, which halves the walks over the crowd.
    if (engine::Time::frameCount() % 2 == 0) UpdateLabel();
}

void R::LateUpdate() {
    // The flag is cleared before the walk, so a request raised during it is kept for the next
    // frame.
    if (mSyncRunPending) {
        // Every member that lands asks for the resync; the crowd restarts its run once a frame.
        mSyncRunPending = false;
        playerList.ForEach([](PlayerCollisions* m) { m->AnimRunReset(); });
    }
    // Runs after Update has steered, so the camera uses this frame's crowd position and does not
    // trail behind. Only the position is set; the rotation stays as it was.
    if (IsRuning && playerParent && cameraTran)
        cameraTran->set_position(playerParent->position() + cameraOffset + jumpOffset);
}

// The course runs along world x and the crowd shifts sideways along z. A forward x of 1, a speed
// of 5 and a frame of 0.02 s advance it by 0.1.
void R::Steer() {
    if (!IsRuning || !playerParent || !cameraTran) return;
    const float forward = playerParent->forward().x * playerMoveSpeed * engine::Time::deltaTime();
    float lateral = 0.0f;
    if (brisko::InputHelper::IsPress()) {
        hor = brisko::InputHelper::TouchDeltaPos().x;
        // Not scaled by the frame time, because the finger's movement is already a distance and
        // not a speed.
        lateral = hor * sidewaySpeed;
    }
    Vector3 pos = playerParent->position() + Vector3(forward, 0.0f, lateral);
    // Clamped after the step, so a large swipe stops at the edge: from z 0, a lateral step of 10
    // ends at 9 with bounds of -8 and 9.
    pos.z = engine::Mathf::Clamp(pos.z, touchDragLeftWidth, touchDragRightWidth);
    playerParent->set_position(pos);
}

void R::ResetCameraStep() {
    if (cameraTran && cameraBeginPoint) {
        // A speed of 5 and a frame of 0.02 s cover a tenth of the remaining way, so the glide
        // slows as it nears the begin pose.
        const float rate = cameraBackSpeed * engine::Time::deltaTime();
        engine::Transform& cam = *cameraTran;
        cam.SetPositionAndRotation(Vector3::Lerp(cam.position(), cameraBeginPoint->position(), rate),
                                   Quaternion::Lerp(cam.rotation(), cameraPointRotate, rate));
        if (!Arrived(cam, cameraBeginPoint->position(), cameraPointRotate)) return;
    }
    // Cleared before the broadcast, because OnRunnerStart refuses to start while it is set. With
    // no camera or begin point the step ends at once, so the start UI is not held up.
    IsResetCamera = false;
    EventBus::Broadcast(MsgType::ShowTouchBeginUI);
}

// Returns the camera to the battle pose, then reports the survivors' two counts with the fight
// button. Without a camera it reports on its first step.
void R::FinishCameraStep() {
    if (cameraTran) {
        // The fraction grows with the time since the glide began, so the glide speeds up.
        const float rate = cameraFinishSpeed * (engine::Time::time() - cameraFinishStartTime);
        engine::Transform& cam = *cameraTran;
        cam.SetPositionAndRotation(Vector3::Lerp(cam.position(), originPos, rate),
                                   Quaternion::Lerp(cam.rotation(), originRotate, rate));
        if (!Arrived(cam, originPos, originRotate)) return;
    }
    IsFinishMoveCamera = false;
    EventBus::Broadcast(MsgType::ShowFightBtn, leftArmyNum, goToCellArmyNum);
    // The callback captures nothing of the course and is not kept in cor, so it can still run
    // after the course is destroyed.
    brisko::GameCoroutine::DelayedCall([] { EventBus::Broadcast(MsgType::ShowCanMergeEffect, true); }, kMergeHintDelay);
}

void R::StartFinishGlide() {
    // Must be set along with the flag: FinishCameraStep measures its growing fraction from this
    // moment, and an old time would make the camera leap.
    cameraFinishStartTime = engine::Time::time();
    IsFinishMoveCamera = true;
    mFog.Kill();
    // The density fades to zero before fog is switched off, so the fog does not vanish abruptly.
    mFog = engine::Tweens::ToUnbound([] { return engine::RenderSettings::fogDensity(); },
                                     [](float d) { engine::RenderSettings::set_fogDensity(d); }, 0.0f, hideFogTime)
               .OnComplete([] { engine::RenderSettings::set_fog(false); });
}

// Places the label at the mean of the members' head positions: heads at z -1 and 3 put it at 1. An
// empty crowd hides it, and the check on heads guards the division.
void R::UpdateLabel() {
    if (!armyNum) return;
    if (playerList.empty()) {
        armyNum->ShowArmyNum(false);
        return;
    }
    Vector3 sum;
    int heads = 0;
    playerList.ForEach([&](PlayerCollisions* m) {
        sum += m->GetHeadPos();
        ++heads;
    });
    if (heads > 0) armyNum->SetNumberPos(sum / static_cast<float>(heads), memberCount());
}

// ---- jumps and small messages ----

void R::OnModifyJumpOffset(float playerHeigh, float jumpTime, bool playSound) {
    // While the camera is rising, further requests are dropped, so several members jumping
    // together cause one tween and one sound.
    if (isJumpUp) return;
    // Recorded at once, not at the end of the tween, so a member created during the rise already
    // gets the jump height.
    playerLocalHeigh = playerHeigh;
    if (playSound) Sound().PlaySoundByName(GlobalConstant::Jump, false);
    isJumpUp = true;
    mJumpUp = engine::Tweens::To(
                  this, [this] { return jumpOffset; }, [this](Vector3 v) { jumpOffset = v; },
                  Vector3(0.0f, playerHeigh, 0.0f), jumpTime)
                  .OnComplete([this] {
                      isJumpUp = false;
                      // A crowd lost in the air has no run left to sound.
                      if (IsRuning) Sound().PlayUniqueSoundByName(GlobalConstant::Running, true);
                  });
}

// The counterpart of OnModifyJumpOffset, with its own guard. The height passed in is ignored: the
// offset goes back to zero from wherever it is.
void R::OnModifyJumpOffsetZero(float, float jumpTime, bool playSound) {
    if (isJumpZero) return;
    playerLocalHeigh = 0.0f;
    if (playSound) Sound().PlaySoundByName(GlobalConstant::Jump, false);
    isJumpZero = true;
    mJumpZero = engine::Tweens::To(
                    this, [this] { return jumpOffset; }, [this](Vector3 v) { jumpOffset = v; }, Vector3::zero(), jumpTime)
                    .OnComplete([this] {
                        isJumpZero = false;
                        // Shown without checking the crowd; if it has been emptied meanwhile, the
                        // next UpdateLabel hides the label again.
                        if (armyNum) armyNum->ShowArmyNum(true);
                        if (IsRuning) Sound().PlayUniqueSoundByName(GlobalConstant::Running, true);
                    });
}

// Only notes the request; LateUpdate restarts the animations, so many requests in a frame cost one
// pass.
void R::OnSyncPlayerRun() { mSyncRunPending = true; }

void R::OnDisplayArmyNum(bool flag) {
    // With no members the request is ignored, so an empty crowd's label cannot be turned back on
    // from here.
    if (!playerList.empty() && armyNum) armyNum->ShowArmyNum(flag);
}

void R::OnPlayRunningSound() {
    // Requests outside a run are dropped, so a late message cannot start the running sound.
    if (IsRuning) Sound().PlaySoundByName(GlobalConstant::Running, true);
}

}  // namespace zorby
