#pragma once
// The battle scene's main camera: glides between the home view over the grid, the camp and
// shop view, the enemy castle and the battle view, all started by bus events, and follows the
// player's one-finger pan during the fight.
#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace engine {
class FieldTable;
}

namespace zorby {

// Which glide is running.
enum class MoveType { None = 0, Battle = 1, Camp = 2, LookEnemy = 3 };

// What the camera renders into its depth texture; read by the front end.
enum class DepthTextureMode { None = 0, Depth = 1, DepthNormals = 2, MotionVectors = 4 };

class CameraController : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "CameraController";
    static void DeclareFields(engine::FieldTable& t);

    // Fallback glide rate when the scene gives none that would ever arrive.
    static constexpr float kDefaultMoveSpeed = 3.0f;
    // How close a glide must come before it counts as arrived.
    static constexpr float kArriveDistance = 0.5f;
    static constexpr float kArriveAngle = 0.5f;  // degrees

    engine::Vector3 battlePos, battleRotation;  // battle view: position, Euler angles
    engine::Vector3 campPos, campRotation;      // camp and shop view
    engine::Vector3 bornPos, bornRotation;      // view of the enemy castle
    float mMoveSpeed = kDefaultMoveSpeed;       // glide rate per second
    float maxLeft = -5.0f, maxRight = 25.0f;    // pan bounds for z
    float maxUp = -40.0f, maxDown = 30.0f;      // pan bounds for x
    MoveType mMovingType = MoveType::None;
    bool mMovingOffset = false;  // panning allowed: from arrival at the battle view to the result
    engine::Vector3 mOffsetPos;  // last pan position
    engine::Vector3 mDestPos, mDestRotation;      // glide target
    engine::Vector3 mOriginPos, mOriginRotation;  // home view
    DepthTextureMode depthTextureMode = DepthTextureMode::None;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // ---- event handlers ----
    // Glides to the battle view unless already gliding there.
    void BattleStart();
    // Stops gliding and panning once the battle has a result.
    void BattleEnd(int killMoney);
    // Follows a pan to `p`, clamped to the bounds; ignored until the battle view is reached.
    void CalculatePosition(engine::Vector3 p);
    // Glides to the camp and shop view.
    void CampMoveUp();
    // Glides back to the home view.
    void CampMoveDown();
    // Puts the camera at the home view at once.
    void ShopMoveDown();
    // Glides to the view of the enemy castle.
    void EnemyWalkingOut();
    // Glides to the wide home view, which stays home from now on.
    void OnRefreshCameraToBase();

private:
    void GlideTo(MoveType type, engine::Vector3 pos, engine::Vector3 euler);
    bool mSubscribed = false;
};

}  // namespace zorby
