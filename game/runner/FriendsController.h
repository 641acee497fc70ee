#pragma once
// A soldier waiting on a runner course: the first crowd soldier to touch it brings it into
// the crowd (the crowd makes the new member); it waits again on the player's next try.
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "game/runner/RunnerObstacle.h"

namespace engine {
class FieldTable;
class GameObject;
class Transform;
}  // namespace engine

namespace zorby {

class FriendsController : public RunnerObstacle {
public:
    static constexpr const char* kTypeName = "FriendsController";
    static void DeclareFields(engine::FieldTable& t);

    // What the crowd needs to make the newcomer.
    struct FriendInfo {
        float rotateTime = 0.0f;
        float chaseTime = 0.0f;
        engine::Vector3 curPos;  // where the newcomer is made
    };

    engine::Ref<engine::GameObject> fatherObj;  // the waiting soldier's visible object
    float rotateTime = 0.0f, chaseTime = 0.0f;
    engine::Vector3 originPos;  // world position of the obstacle's parent
    bool isActive = false;      // already collected in this try

    void Start() override;
    // `player` is the touching soldier's node.
    void DoAction(engine::Transform* player);
    void OnGameReset() override;
};

}  // namespace zorby
