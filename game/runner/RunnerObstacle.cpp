/*
 * Ties a course object to the GameReset broadcast for as long as it lives, and gives obstacles two
 * helpers that run a clip in either direction. Awake subscribes and OnDestroy undoes it, with
 * mSubscribed keeping the two paired. The helpers carry the direction in the sign of the clip
 * state's speed.
 */
#include "game/runner/RunnerObstacle.h"

#include "engine/anim/Animation.h"
#include "engine/core/Mathf.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"

namespace zorby {

using brisko::EventBus;

void RunnerObstacle::Awake() {
    // Permanent, or the purge after the level scene's load would take it.
    EventBus::MarkPermanent(MsgType::GameReset);
    EventBus::Subscribe(MsgType::GameReset, this, &RunnerObstacle::OnGameReset);
    mSubscribed = true;
}

void RunnerObstacle::OnDestroy() {
    if (!mSubscribed) return;
    mSubscribed = false;
    if (EventBus::HasListeners(MsgType::GameReset)) EventBus::Unsubscribe(MsgType::GameReset, this, &RunnerObstacle::OnGameReset);
}

namespace {

engine::AnimationState* DefaultState(engine::Animation* animation) {
    if (!animation || !animation->clip()) return nullptr;
    return animation->state(animation->clip()->name);
}

}  // namespace

void PlayForwards(engine::Animation* animation) {
    engine::AnimationState* s = DefaultState(animation);
    if (!s) return;
    s->speed = engine::Mathf::Abs(s->speed);
    animation->Play(s->name());
}

void PlayBackwards(engine::Animation* animation) {
    engine::AnimationState* s = DefaultState(animation);
    if (!s) return;
    // A negative speed runs the clip towards 0, so it has to start from its end. Abs keeps
    // repeated calls from flipping the sign: 2 and -2 both become -2.
    s->time = s->length();
    s->speed = -engine::Mathf::Abs(s->speed);
    animation->Play(s->name());
}

}  // namespace zorby
