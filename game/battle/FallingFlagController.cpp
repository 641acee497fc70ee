/*
 * Drops a red and a blue flag to the ground once a message says so, and plays an effect where each
 * lands. Templates start loading in Awake, the message only sets IsUpdate, and Update then waits
 * for all three loads before it creates the flags and moves them frame by frame. A flag that
 * cannot be created counts as finished, so it does not hold up the end.
 */
#include "game/battle/FallingFlagController.h"

#include "engine/assets/Fields.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/core/Utils.h"
#include "game/data/GlobalConstant.h"

namespace zorby {

using brisko::EventBus;
using engine::Vector3;

namespace {

// False while the load runs; then its template, or none with a log line naming what is missing.
bool Take(std::shared_ptr<engine::ResourceRequest>& load, std::shared_ptr<engine::Prefab>& out,
          const std::string& path) {
    // No request means the result was already taken, so this can be called each frame while the
    // other loads still run.
    if (!load) return true;
    if (!load->isDone()) return false;
    out = load->As<engine::Prefab>();
    if (!out) engine::Log::Error("FallingFlagController template {} did not load", path);
    // A failed load is also dropped and reported as finished; otherwise the flags would wait for
    // it forever.
    load.reset();
    return true;
}

}  // namespace

void FallingFlagController::DeclareFields(engine::FieldTable& t) {
    t.Field("redFlagTrans", &FallingFlagController::redFlagTrans)
        .Field("blueFlagTrans", &FallingFlagController::blueFlagTrans)
        .Field("moveSpeed", &FallingFlagController::moveSpeed);
}

void FallingFlagController::Awake() {
    mLoadRed = engine::Resources::LoadAsync<engine::Prefab>(RedFlagPrefab);
    mLoadBlue = engine::Resources::LoadAsync<engine::Prefab>(BlueFlagPrefab);
    mLoadLanding = engine::Resources::LoadAsync<engine::Prefab>(GlobalConstant::Create_Knight);
    // Permanent, or the purge after the battle scene's load would drop it.
    EventBus::MarkPermanent(MsgType::FALL_FLAG_BEGIN);
    EventBus::Subscribe(MsgType::FALL_FLAG_BEGIN, this, &FallingFlagController::FallBegin);
    mSubscribed = true;
}

void FallingFlagController::OnDestroy() {
    if (!mSubscribed) return;
    mSubscribed = false;
    if (EventBus::HasListeners(MsgType::FALL_FLAG_BEGIN))
        EventBus::Unsubscribe(MsgType::FALL_FLAG_BEGIN, this, &FallingFlagController::FallBegin);
}

// The message may come before the templates are ready; Update does the waiting.
void FallingFlagController::FallBegin() { IsUpdate = true; }

bool FallingFlagController::TakeTemplates() {
    // Three separate calls, not one chained condition, so that each finished load is collected
    // even while another is still running.
    const bool red = Take(mLoadRed, mRedFlagPrefab, RedFlagPrefab);
    const bool blue = Take(mLoadBlue, mBlueFlagPrefab, BlueFlagPrefab);
    const bool landing = Take(mLoadLanding, mLandingEffect, GlobalConstant::Create_Knight);
    return red && blue && landing;
}

void FallingFlagController::CreateFlags() {
    mCreated = true;
    IsFalling = true;
    // A flag without its template or its place is left out; the other one still falls.
    auto make = [](const std::shared_ptr<engine::Prefab>& prefab, engine::Transform* at, const char* which,
                   bool& finished) -> engine::GameObject* {
        if (prefab && !at) engine::Log::Error("FallingFlagController has no {} to drop its flag from", which);
        if (!prefab || !at) {
            finished = true;
            return nullptr;
        }
        return brisko::Utils::CreateGameObject(prefab->root(), at);
    };
    mRedFlag = make(mRedFlagPrefab, redFlagTrans.get(), "redFlagTrans", IsRedFlagFinish);
    mBlueFlag = make(mBlueFlagPrefab, blueFlagTrans.get(), "blueFlagTrans", IsBlueFlagFinish);
}

void FallingFlagController::Update() {
    if (!IsUpdate) return;
    if (!mCreated) {
        if (!TakeTemplates()) return;
        CreateFlags();
    }
    // Once Fall returns true it is not called again for that flag, so its landing effect plays
    // once.
    if (!IsRedFlagFinish) IsRedFlagFinish = Fall(mRedFlag.get(), mRedDestPos);
    if (!IsBlueFlagFinish) IsBlueFlagFinish = Fall(mBlueFlag.get(), mBlueDestPos);
    if (IsRedFlagFinish && IsBlueFlagFinish) {
        // Both are down and stay; nothing is left to do each frame.
        IsFalling = false;
        // A later begin message finds the flags created and finished, so nothing falls a second
        // time.
        IsUpdate = false;
    }
}

bool FallingFlagController::Fall(engine::GameObject* flag, Vector3& dest) {
    if (!flag) return true;  // gone with its parent: nothing left to land
    engine::Transform* t = flag->transform();
    // The landing point is set on the first call, straight below the start: from (4, 12, 7) it is
    // (4, 0, 7).
    if (brisko::Utils::IsEmpty(dest)) {
        const Vector3 p = t->position();
        dest = Vector3(p.x, 0.0f, p.z);
    }
    // moveSpeed is in units per second: 5 over a frame of 0.02 s moves the flag 0.1. MoveTowards
    // does not overshoot, so a long frame ends on the ground and not below it.
    t->set_position(Vector3::MoveTowards(t->position(), dest, moveSpeed * engine::Time::deltaTime()));
    if (Vector3::Distance(t->position(), dest) > kLandDistance) return false;
    // Closes the small gap that kLandDistance allows, so the flag rests exactly on its spot.
    t->set_position(dest);
    if (mLandingEffect) brisko::Utils::PlayEffectUsePool(mLandingEffect->root(), dest, 0.0f);
    return true;
}

}  // namespace zorby
