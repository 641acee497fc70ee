#pragma once
// Fades, locks or lets pointers pass through everything below an object at once.
#include "engine/core/Component.h"

namespace engine {

class FieldTable;
class GameObject;

class CanvasGroup : public Behaviour {
public:
    static constexpr const char* kTypeName = "CanvasGroup";
    static void DeclareFields(FieldTable& t);

    float alpha = 1.0f;          // read clamped to 0..1
    bool interactable = true;    // false: buttons and sliders below ignore the pointer
    bool blocksRaycasts = true;  // false: graphics below are invisible to the pointer
    bool ignoreParentGroups = false;

    // The groups that govern an object: the enabled groups on it and its ancestors, up to and
    // including the first one that ignores parent groups. Alpha multiplies, flags combine with and.
    struct State {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static State Resolve(const GameObject* go);
};

}  // namespace engine
