#pragma once
// The persistent application object of the splash scene: device set-up once per process and
// the start-up of the process-wide services; it also remembers the random stage of the level
// being played beyond the designed campaign.
#include "engine/core/Component.h"

namespace engine {
class FieldTable;
}

namespace brisko {

class GameGlobal : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "GameGlobal";
    // Runs before every other game object of the splash scene (its Awake opens the save store).
    static void DeclareFields(engine::FieldTable& t);

    // 0 while the next level is within the campaign; otherwise the drawn stage's ID.
    static inline int randomStageID = 0;

    void Awake() override;
    void Start() override;

    // Experiment group start-up (the creation step passes -1).
    void InitContrastTest(int groundID);
    // SDK bridge start-up.
    static void InitPelora();
};

}  // namespace brisko
