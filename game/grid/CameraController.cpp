/*
 * Moves the camera by easing it towards one stored target. The bus handlers write a glide type, a
 * destination position and a rotation, and LateUpdate closes part of the remaining gap each frame
 * until both are near enough. Arriving at the battle view differs from other arrivals: it opens
 * panning and broadcasts CAMERA_ARRIVED, after which CalculatePosition moves the camera directly
 * until BattleEnd. Awake picks the home view that the camp and shop return to, and makes the
 * subscriptions that OnDestroy takes back.
 */
#include "game/grid/CameraController.h"

#include <cmath>
#include <utility>

#include "engine/assets/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "fmt/format.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/data/GlobalConstant.h"
#include "game/save/SaveManager.h"

namespace zorby {

using brisko::EventBus;
using engine::Quaternion;
using engine::Vector3;

namespace {

using Handler = void (CameraController::*)();

// The events without arguments and what each one starts.
const std::pair<const std::string*, Handler> kPlainHandlers[] = {
    {&MsgType::CAMERA_START_MOVE, &CameraController::BattleStart},
    {&MsgType::CAMP_PANEL_MOVE_UP, &CameraController::CampMoveUp},
    {&MsgType::SHOP_PANEL_MOVE_UP, &CameraController::CampMoveUp},
    {&MsgType::CAMP_PANEL_MOVE_DOWN, &CameraController::CampMoveDown},
    {&MsgType::SHOP_PANEL_MOVE_DOWN, &CameraController::CampMoveDown},
    {&MsgType::SHOP_PANEL_QUICK_MOVE_DOWN, &CameraController::ShopMoveDown},
    {&MsgType::ENEMY_WALKING_OUT_CASTLE, &CameraController::EnemyWalkingOut},
    {&MsgType::RefreshCameraToBase, &CameraController::OnRefreshCameraToBase},
};

// Kept out of the table above because BattleEnd takes an int and so does not fit Handler.
const std::string* const kResultEvents[] = {&MsgType::BATTLE_WIN, &MsgType::BATTLE_LOSE};

// The bus throws on a name it has already forgotten; a controller outliving its scene's
// names must still tear down quietly.
template <class M>
void Leave(const std::string& name, CameraController* self, M method) {
    if (EventBus::HasListeners(name)) EventBus::Unsubscribe(name, self, method);
}

}  // namespace

void CameraController::DeclareFields(engine::FieldTable& t) {
    engine::EnumNames<DepthTextureMode>::Set({{"None", DepthTextureMode::None},
                                              {"Depth", DepthTextureMode::Depth},
                                              {"DepthNormals", DepthTextureMode::DepthNormals},
                                              {"MotionVectors", DepthTextureMode::MotionVectors}});
    // The home view is not a field here: Awake works it out from the save and the global
    // constants.
    t.Field("battlePos", &CameraController::battlePos)
        .Field("battleRotation", &CameraController::battleRotation)
        .Field("campPos", &CameraController::campPos)
        .Field("campRotation", &CameraController::campRotation)
        .Field("bornPos", &CameraController::bornPos)
        .Field("bornRotation", &CameraController::bornRotation)
        .Field("mMoveSpeed", &CameraController::mMoveSpeed)
        .Field("maxLeft", &CameraController::maxLeft)
        .Field("maxRight", &CameraController::maxRight)
        .Field("maxUp", &CameraController::maxUp)
        .Field("maxDown", &CameraController::maxDown)
        .Field("depthTextureMode", &CameraController::depthTextureMode);
}

void CameraController::Awake() {
    // Every listener of the level marks its names permanent, or the purge after the scene
    // load would take the subscriptions made here.
    for (const auto& [name, handler] : kPlainHandlers) {
        EventBus::MarkPermanent(*name);
        EventBus::Subscribe(*name, this, handler);
    }
    for (const std::string* name : kResultEvents) {
        EventBus::MarkPermanent(*name);
        EventBus::Subscribe(*name, this, &CameraController::BattleEnd);
    }
    // Subscribed on its own, since its handler takes a Vector3 and fits neither list.
    EventBus::MarkPermanent(MsgType::REPEAT_CALCULATE_POS);
    EventBus::Subscribe(MsgType::REPEAT_CALCULATE_POS, this, &CameraController::CalculatePosition);
    mSubscribed = true;

    // A bigger grid no longer fits the close view.
    int unlocked = brisko::SaveManager::Instance().playerConfig.GetUnlockArmyCellCount();
    // The comparison is strict, so a count equal to MoreGridLimit already gets the wide view. Only
    // the position differs between the two; the rotation is the same.
    mOriginPos = unlocked < GlobalConstant::MoreGridLimit ? GlobalConstant::CameraPos_Grid9 : GlobalConstant::CameraPos_Base;
    mOriginRotation = GlobalConstant::CameraRotate_Base;
    mDestPos = mOriginPos;
    mDestRotation = mOriginRotation;
    // Placed directly, with mMovingType still None, so LateUpdate has nothing to glide at the
    // start.
    transform()->SetPositionAndRotation(mOriginPos, Quaternion::Euler(mOriginRotation));
}

void CameraController::OnDestroy() {
    // Does nothing if Awake never subscribed, and a second call finds the flag already cleared.
    if (!mSubscribed) return;
    mSubscribed = false;
    for (const auto& [name, handler] : kPlainHandlers) Leave(*name, this, handler);
    for (const std::string* name : kResultEvents) Leave(*name, this, &CameraController::BattleEnd);
    Leave(MsgType::REPEAT_CALCULATE_POS, this, &CameraController::CalculatePosition);
}

// Only records the target; LateUpdate does the moving. A call during a glide therefore bends it
// towards the new target from wherever the camera is.
void CameraController::GlideTo(MoveType type, Vector3 pos, Vector3 euler) {
    mMovingType = type;
    mDestPos = pos;
    mDestRotation = euler;
}

void CameraController::BattleStart() {
    // The fight starts on arrival; restarting the glide would only delay it.
    if (mMovingType == MoveType::Battle) return;
    GlideTo(MoveType::Battle, battlePos, battleRotation);
    mOffsetPos = battlePos;
}

// Leaves the camera where it stands. A battle glide cut short here never broadcasts
// CAMERA_ARRIVED, because LateUpdate returns early on None.
void CameraController::BattleEnd(int) {
    mMovingType = MoveType::None;
    mMovingOffset = false;
}

void CameraController::CalculatePosition(Vector3 p) {
    if (!mMovingOffset) return;
    mOffsetPos = p;
    // Only x and z follow the pan; y keeps the height of the last glide target. With the default
    // bounds a pan to x 50, z -9 ends at x 30, z -5, while mOffsetPos keeps the unclamped request.
    mDestPos.x = engine::Mathf::Clamp(p.x, maxUp, maxDown);
    mDestPos.z = engine::Mathf::Clamp(p.z, maxLeft, maxRight);
    transform()->set_position(mDestPos);
}

void CameraController::CampMoveUp() { GlideTo(MoveType::Camp, campPos, campRotation); }

void CameraController::CampMoveDown() { GlideTo(MoveType::Camp, mOriginPos, mOriginRotation); }

void CameraController::ShopMoveDown() {
    // Drops any glide in progress, so a battle glide interrupted here cannot report an arrival at
    // the home view.
    mMovingType = MoveType::None;
    mDestPos = mOriginPos;
    mDestRotation = mOriginRotation;
    transform()->SetPositionAndRotation(mOriginPos, Quaternion::Euler(mOriginRotation));
}

void CameraController::EnemyWalkingOut() { GlideTo(MoveType::LookEnemy, bornPos, bornRotation); }

void CameraController::OnRefreshCameraToBase() {
    // The tenth cell has just been unlocked: the grid no longer fits the close view, so the
    // wide view is home from now on, or closing the camp would glide back to the close one.
    mOriginPos = GlobalConstant::CameraPos_Base;
    mOriginRotation = GlobalConstant::CameraRotate_Base;
    // LookEnemy serves as a plain glide here: on arrival LateUpdate treats only Battle
    // differently.
    GlideTo(MoveType::LookEnemy, mOriginPos, mOriginRotation);
}

void CameraController::LateUpdate() {
    if (mMovingType == MoveType::None) return;
    // Written as a negated comparison so that NaN is caught too; testing for <= 0 would let it
    // through.
    if (!(mMoveSpeed > 0.0f) || !std::isfinite(mMoveSpeed)) {
        engine::Log::Warning(fmt::format("CameraController: glide rate {} would never arrive, using {}", mMoveSpeed,
                                         kDefaultMoveSpeed));
        // Storing the fallback also keeps the warning from repeating on every frame of the glide.
        mMoveSpeed = kDefaultMoveSpeed;
    }
    engine::Transform* tr = transform();
    float step = mMoveSpeed * engine::Time::deltaTime();
    Vector3 pos = tr->position();
    // Covers a share of the remaining distance, so the glide slows as it nears the target. At rate
    // 3 and a frame of 0.02 s the share is 0.06, or 0.6 of 10 units. The clamp matters on long
    // frames: 0.5 s would give 1.5 and overshoot.
    pos = pos + (mDestPos - pos) * engine::Mathf::Clamp01(step);
    Quaternion target = Quaternion::Euler(mDestRotation);
    Quaternion rot = Quaternion::Lerp(tr->rotation(), target, step);
    tr->SetPositionAndRotation(pos, rot);

    // Easing only approaches the target, so arrival is a tolerance that position and angle must
    // both meet. The camera is not snapped over the small rest.
    if (Vector3::Distance(pos, mDestPos) < kArriveDistance && Quaternion::Angle(rot, target) < kArriveAngle) {
        bool battle = mMovingType == MoveType::Battle;
        // Cleared before the broadcast, so a glide started by a listener is not wiped out
        // afterwards. The type is read first because the battle check still needs it.
        mMovingType = MoveType::None;
        if (battle) {
            // Panning opens before the broadcast, so a listener can already move the camera.
            mMovingOffset = true;
            EventBus::Broadcast(MsgType::CAMERA_ARRIVED);
        }
    }
}

}  // namespace zorby
