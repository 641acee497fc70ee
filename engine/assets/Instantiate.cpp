/*
 * Copies an object tree into a scene and places the copy. The public overloads differ only in the
 * Placement they hand to DoInstantiate, which lets CloneTree do the copying and then sets the
 * root's name and transform. Cloning, naming and placement sit inside one engine batch, so the
 * copy is in its final place when the batch ends.
 */
#include "engine/assets/Instantiate.h"

#include "engine/assets/ObjectBuilder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace engine {
namespace {

enum class Placement { KeepLocal, KeepWorld, Explicit };

GameObject* DoInstantiate(const GameObject* original, Transform* parent, Placement placement, Vector3 pos,
                          Quaternion rot) {
    if (!original) {
        Log::Error("Instantiate: the object to copy is null");
        return nullptr;
    }
    Engine& e = Engine::Current();
    // The copy goes to the scene of its parent, or to the active scene without one, whatever scene
    // the original is in.
    Scene* scene = parent ? parent->gameObject()->scene() : &e.scenes().activeScene();
    const Transform* ot = original->transform();
    e.BeginBatch();
    GameObject* copy = CloneTree(*original, *scene, parent);
    copy->set_name(original->name() + "(Clone)");
    Transform* t = copy->transform();
    switch (placement) {
        case Placement::KeepLocal:
            // CloneTree has copied the local values, which is enough under a parent. Without one
            // they would lose the original's own parent: local x 2 under a parent at x 10 must
            // become 12, not 2.
            if (!parent) t->SetPositionAndRotation(ot->position(), ot->rotation());
            break;
        case Placement::KeepWorld:
            t->SetPositionAndRotation(ot->position(), ot->rotation());
            if (parent) {
                Vector3 ps = parent->lossyScale(), ws = ot->lossyScale();
                // Dividing by the parent's scale keeps the world size: a world scale of 6 under a
                // parent scaled by 2 needs a local scale of 3. On an axis where the parent's scale
                // is zero the world value is used undivided.
                auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
                t->set_localScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
            }
            break;
        case Placement::Explicit:
            t->SetPositionAndRotation(pos, rot);
            break;
    }
    e.EndBatch();
    return copy;
}

}  // namespace

GameObject* Instantiate(const GameObject* original) {
    return DoInstantiate(original, nullptr, Placement::KeepLocal, {}, {});
}
GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldSpace) {
    return DoInstantiate(original, parent, worldSpace ? Placement::KeepWorld : Placement::KeepLocal, {}, {});
}
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
    return DoInstantiate(original, parent, Placement::Explicit, position, rotation);
}

}  // namespace engine
