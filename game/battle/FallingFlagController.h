#pragma once
// The two flags that drop onto the battle field when a battle is set up: red over the enemy
// side, blue over the player's, each landing with a puff of smoke and staying there.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"

namespace engine {
class FieldTable;
class GameObject;
class Prefab;
class ResourceRequest;
class Transform;
}  // namespace engine

namespace zorby {

class FallingFlagController : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "FallingFlagController";
    static void DeclareFields(engine::FieldTable& t);

    static inline const std::string RedFlagPrefab = "Prefabs/Model/flagRed";
    static inline const std::string BlueFlagPrefab = "Prefabs/Model/flagBlue";
    // How close to the ground a flag counts as landed.
    static constexpr float kLandDistance = 0.1f;

    // ---- designer fields ----
    engine::Ref<engine::Transform> redFlagTrans;   // where the red flag appears
    engine::Ref<engine::Transform> blueFlagTrans;  // where the blue flag appears
    float moveSpeed = 0.0f;                        // fall speed, m/s

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    bool IsFalling = false;
    bool IsRedFlagFinish = false;
    bool IsBlueFlagFinish = false;
    bool IsUpdate = false;
    engine::GameObject* RedFlag() const { return mRedFlag.get(); }
    engine::GameObject* BlueFlag() const { return mBlueFlag.get(); }

private:
    void FallBegin();
    bool TakeTemplates();
    void CreateFlags();
    // Moves one flag a frame's way down; true once it is on the ground.
    bool Fall(engine::GameObject* flag, engine::Vector3& dest);

    std::shared_ptr<engine::ResourceRequest> mLoadRed, mLoadBlue, mLoadLanding;
    std::shared_ptr<engine::Prefab> mRedFlagPrefab, mBlueFlagPrefab, mLandingEffect;
    bool mCreated = false;
    engine::Ref<engine::GameObject> mRedFlag, mBlueFlag;
    engine::Vector3 mRedDestPos, mBlueDestPos;  // zero: not chosen yet
    bool mSubscribed = false;
};

}  // namespace zorby
