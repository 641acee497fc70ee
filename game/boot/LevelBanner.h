#pragma once
// Shows which level the player is in on a text of the level scene.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class FieldTable;
class Text;
}  // namespace engine

namespace brisko {

class LevelBanner : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "LevelBanner";
    static void DeclareFields(engine::FieldTable& t);
    engine::Ref<engine::Text> label;
    void Start() override;
};

}  // namespace brisko
