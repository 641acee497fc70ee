#pragma once
// Small scene builders and a contact journal shared by the physics tests.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "gtest/gtest.h"

namespace physics_test {

using namespace engine;

inline void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A root object at `position` carrying a collider of type C.
template <class C>
C* Shape(const std::string& name, Vector3 position, bool trigger = false, int layer = 0) {
    GameObject* go = GameObject::Create(name);
    go->set_layer(layer);
    go->transform()->set_position(position);
    C* c = go->AddComponent<C>();
    c->isTrigger = trigger;
    return c;
}

inline BoxCollider* Box(const std::string& name, Vector3 position, Vector3 size, bool trigger = false, int layer = 0) {
    BoxCollider* b = Shape<BoxCollider>(name, position, trigger, layer);
    b->size = size;
    return b;
}

inline std::vector<std::string>& Contacts() {
    static std::vector<std::string> journal;
    return journal;
}

// Writes "<object> enter|exit <other object>" for every trigger message it hears.
class Toucher : public Behaviour {
public:
    std::function<void(Collider&)> onEnter;
    std::function<void(Collider&)> onExit;
    void OnTriggerEnter(Collider& other) override {
        Contacts().push_back(gameObject()->name() + " enter " + other.gameObject()->name());
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(Collider& other) override {
        Contacts().push_back(gameObject()->name() + " exit " + other.gameObject()->name());
        if (onExit) onExit(other);
    }
};

inline std::vector<std::string> TakeContacts() {
    auto j = Contacts();
    Contacts().clear();
    return j;
}

}  // namespace physics_test
