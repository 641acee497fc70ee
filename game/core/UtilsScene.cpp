// The scene-object, effect, canvas and input helpers of Utils.
#include "engine/anim/Animation.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/SpriteAtlas.h"
#include "game/core/DelayDisable.h"
#include "game/core/ObjectPool.h"
#include "game/core/Utils.h"

namespace brisko {
namespace {

// Gives null without logging when nothing loads; the callers add a message that names the path.
const engine::GameObject* LoadTemplate(const std::string& path) {
    auto prefab = engine::Resources::LoadPrefab(path);
    return prefab ? prefab->root() : nullptr;
}

// The effect template at `path`, or none with the effect helpers' log line.
const engine::GameObject* LoadEffectTemplate(const std::string& path) {
    // Handled before loading so that an empty name is told apart in the log from a path that has
    // no prefab.
    if (path.empty()) {
        engine::Log::Error("utils PlayEffectWithName effectName is empty string:" + path);
        return nullptr;
    }
    const engine::GameObject* prefab = LoadTemplate(path);
    if (!prefab) engine::Log::Error("utils PlayEffectWithName prefab is null prefab string:" + path);
    return prefab;
}

// Local zero, unit scale, no rotation: how every attached copy starts.
void ResetLocal(engine::Transform* t) {
    t->set_localPosition(engine::Vector3::zero());
    t->set_localScale(engine::Vector3::one());
    t->set_localRotation(engine::Quaternion::identity());
}

// For copies made by Instantiate: usePool is false because they did not come from ObjectPool. Both
// fields are set before PlayEffect() so that it starts with them in place. A copy without a
// DelayDisable stays as it is, and nothing here ends it.
void StartEffect(engine::GameObject* copy, float durtion) {
    if (auto* d = copy->GetComponent<DelayDisable>()) {
        d->usePool = false;
        d->delay = durtion;
        d->PlayEffect();
    }
}

}  // namespace

// Returns null, logged, for a missing prefab, so callers must check the result.
engine::GameObject* Utils::CreateGameObject(const engine::GameObject* prefab, engine::Transform* parent) {
    if (!prefab) {
        engine::Log::Error("utils CreateGameObject prefab is null prefab");
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(prefab, parent);
    // Done after the copy has its parent, since local values are relative to it; whatever local
    // placement the copy came with is overwritten.
    ResetLocal(go->transform());
    return go;
}

// Checks the path and the template itself, although CreateGameObject also tests for null, because
// only here can the log name the path.
engine::GameObject* Utils::CreateGameObjectWithName(const std::string& path, engine::Transform* parent) {
    if (path.empty()) {
        engine::Log::Error("utils CreateGameObject prefabName is empty string:" + path);
        return nullptr;
    }
    const engine::GameObject* prefab = LoadTemplate(path);
    if (!prefab) {
        engine::Log::Error("utils CreateGameObject prefab is null prefab string:" + path);
        return nullptr;
    }
    return CreateGameObject(prefab, parent);
}

bool Utils::LoadSpriteFromAltas(const std::string& atlasName, const std::string& spriteName, engine::Image* image) {
    auto atlas = engine::Resources::Load<engine::SpriteAtlas>(atlasName);
    if (!atlas) {
        engine::Log::Error("no found army icon from ArmyIconAtlas:SpriteName:" + spriteName);
        return false;
    }
    // The result reports on the atlas alone: it is also true when image is null, and whether the
    // sprite name was found is not checked.
    if (image) image->sprite = atlas->GetSprite(spriteName);
    return true;  // the atlas handle is released here; the sprite keeps its texture
}

// Unlike PlayEffect, a missing prefab or an empty answer from the pool is passed over without a
// log line.
void Utils::PlayEffectUsePool(const engine::GameObject* prefab, engine::Vector3 pos, float durtion) {
    if (!prefab) return;
    engine::GameObject* go = ObjectPool::GetObject(prefab);
    if (!go) return;
    engine::Transform* t = go->transform();
    // A reused copy can still carry the parent, scale and rotation of its last use, so all are set
    // again. The parent goes first: without one, the local scale and rotation below are also the
    // world ones.
    t->SetParent(nullptr, true);
    t->set_position(pos);
    t->set_localScale(engine::Vector3::one());
    t->set_localRotation(engine::Quaternion::identity());
    if (auto* d = go->GetComponent<DelayDisable>()) {
        // Set on every use and before PlayEffect(), so that this run ends by going back to the
        // pool instead of following the StartEffect path.
        d->usePool = true;
        d->delay = durtion;
        d->PlayEffect();
    }
}

void Utils::PlayEffect(const engine::GameObject* prefab, engine::Vector3 pos, engine::Quaternion rotation,
                       float durtion) {
    if (!prefab) {
        engine::Log::Error("utils PlayEffect prefab is null prefab");
        return;
    }
    // The copy is created without a parent, so the local rotation set below acts as its world
    // rotation.
    engine::GameObject* go = engine::Instantiate(prefab);
    go->transform()->set_position(pos);
    go->transform()->set_localRotation(rotation);
    StartEffect(go, durtion);
}

void Utils::PlayEffect(const engine::GameObject* prefab, engine::Transform* attach, float durtion) {
    if (!prefab) {
        engine::Log::Error("utils PlayEffect prefab is null prefab");
        return;
    }
    engine::GameObject* go = engine::Instantiate(prefab, attach);
    // Placement comes before StartEffect so that the effect begins at the attach point and not
    // where the template's own values would put it.
    ResetLocal(go->transform());
    StartEffect(go, durtion);
}

// Sets neither usePool nor delay and returns the copy, so that the caller can remove it when the
// effect is no longer wanted. Null means the prefab was missing.
engine::GameObject* Utils::PlayEffectNoDestroy(const engine::GameObject* prefab, engine::Transform* attach) {
    if (!prefab) {
        engine::Log::Error("utils PlayEffectWithName prefab is null prefab");
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(prefab, attach);
    ResetLocal(go->transform());
    if (auto* d = go->GetComponent<DelayDisable>()) d->PlayEffectNoDestroy();
    return go;
}

void Utils::PlayEffectWithName(const std::string& path, engine::Vector3 pos, engine::Quaternion rotation,
                               float durtion) {
    // A null template has already been logged by LoadEffectTemplate, so it is skipped here without
    // a second message.
    if (const engine::GameObject* prefab = LoadEffectTemplate(path)) PlayEffect(prefab, pos, rotation, durtion);
}

void Utils::PlayEffectWithName(const std::string& path, engine::Transform* attach, float durtion) {
    if (const engine::GameObject* prefab = LoadEffectTemplate(path)) PlayEffect(prefab, attach, durtion);
}

void Utils::PlayBack(engine::Animation* animation) {
    // The clip is tested first because its name is the key for finding the state.
    if (!animation || !animation->clip()) return;
    engine::AnimationState* s = animation->state(animation->clip()->name);
    if (!s) return;
    // Reversed speed runs towards time 0, so the clip has to stand at its end before Play: a 2 s
    // clip at speed 1 starts at 2 and runs at -1.
    s->time = s->length();
    s->speed = -s->speed;
    animation->Play(animation->clip()->name);
}

// Takes a screen point; its z is ignored. Zero is returned for a missing canvas, a missing
// rectangle or a miss, and a hit on the rectangle's own origin looks the same, so callers cannot
// tell these apart.
engine::Vector3 Utils::RealCanvas(engine::Canvas* canvas, engine::Vector3 screenPos) {
    if (!canvas) return engine::Vector3::zero();
    auto* rect = canvas->GetComponent<engine::RectTransform>();
    engine::Vector2 local;
    if (!rect ||
        !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, {screenPos.x, screenPos.y},
                                                                           canvas->eventCamera(), local))
        return engine::Vector3::zero();
    return {local.x, local.y, 0};
}

// Works in two steps: the main camera projects the world point to the screen, then RealCanvas maps
// it into the rectangle using the canvas's event camera, which may be a different one. Without a
// main camera the result is zero.
engine::Vector3 Utils::World2Canvas(engine::Canvas* canvas, engine::Vector3 worldPos) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return engine::Vector3::zero();
    return RealCanvas(canvas, cam->WorldToScreenPoint(worldPos));
}

// ---- InputHelper ----
int InputHelper::touchCount() { return engine::Input::touchCount(); }
bool InputHelper::IsPress() { return touchCount() > 0; }
// True if any finger began its touch, not just touch 0. With several fingers down, TouchPos may
// therefore describe another finger than the one that triggered this.
bool InputHelper::IsPressed() {
    for (const engine::Touch& t : engine::Input::touches())
        if (t.phase == engine::TouchPhase::Began) return true;
    return false;
}
// Like IsPressed, this looks at all touches: one lifted finger is enough while others stay down.
bool InputHelper::IsUped() {
    for (const engine::Touch& t : engine::Input::touches())
        if (t.phase == engine::TouchPhase::Ended) return true;
    return false;
}
// Zero also stands for "no touch", so ask IsPress first where a touch at the screen origin
// matters.
engine::Vector3 InputHelper::TouchPos() {
    if (touchCount() == 0) return engine::Vector3::zero();
    engine::Vector2 p = engine::Input::GetTouch(0).position;
    return {p.x, p.y, 0};
}
engine::Vector3 InputHelper::TouchDeltaPos() {
    if (touchCount() == 0) return engine::Vector3::zero();
    engine::Vector2 d = engine::Input::GetTouch(0).deltaPosition;
    return {d.x, d.y, 0};
}
float InputHelper::TouchDeltaTime() {
    // Without a touch this falls back to the unscaled frame time, which does not stop when game
    // time is slowed or paused.
    return touchCount() > 0 ? engine::Input::GetTouch(0).deltaTime : engine::Time::unscaledDeltaTime();
}
bool InputHelper::IsPointerOverGameObject() {
    if (touchCount() == 0) return false;
    // The event system is asked by fingerId, which can differ from the touch's index. With no
    // touch the early return avoids reading touch 0.
    return engine::EventSystem::current().IsPointerOverGameObject(engine::Input::GetTouch(0).fingerId);
}

}  // namespace brisko
