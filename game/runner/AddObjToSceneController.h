#pragma once
// Places the stage's extra decorations (trees, rocks) into the level scene: the stage record
// names each object with a world position and a scale, and each one is loaded in the
// background from "Prefabs/Map/{name}" and made under this component's object.
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "engine/routine/Routine.h"

namespace brisko {
struct BattleStageDefine;
}

namespace zorby {

class AddObjToSceneController : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "AddObjToSceneController";
    static constexpr int kLastStage = 80;  // later levels are random stages without decorations

    struct Placement {
        engine::Vector3 pos;                          // world position
        engine::Vector3 scale = engine::Vector3::one();  // local scale
    };

    // Up to three numbers separated by ";" in x, y, z order. Reading stops at the first that
    // does not parse; what was read stays and the rest keeps `fallback`'s components.
    static engine::Vector3 ParseVector(const std::string& text, engine::Vector3 fallback);

    std::map<std::string, Placement> placements;  // by object name

    void Start() override;
    void OnDestroy() override;
    // The decorations of one stage.
    void Place(const brisko::BattleStageDefine& stage);

private:
    engine::Routine LoadAndPlace(std::string path);
};

}  // namespace zorby
