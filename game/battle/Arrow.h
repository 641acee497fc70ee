#pragma once
// The archer's visual arrow: it flies to its target on an arc (or straight) and shows a hit
// effect where it lands. The archer's damage is dealt frame by frame by the archer itself.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"

namespace engine {
class GameObject;
}

namespace brisko {
class Bezier;
}

namespace zorby {

class SoldierController;

class Arrow : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Arrow";
    static constexpr float mFlySpeed = 20.0f;
    static constexpr float mArrowMaxFlyTime = 3.0f;
    static constexpr float mCheckDis = 0.5f;

    Arrow();
    ~Arrow() override;

    void FlyToTarget(SoldierController* target, float height, const engine::GameObject* effectPrefab);
    void Update() override;
    bool IsUpdate = false;

private:
    engine::Ref<engine::GameObject> effectPrefab;
    engine::Ref<SoldierController> mTarget;
    float mFlyHeight = 0.0f;
    engine::Vector3 mStartPos, mEndPos, mMiddlePos;
    float mStartTime = 0.0f;
    std::unique_ptr<brisko::Bezier> mBezier;
    float mSetpTime = 0.0f;
    float mLastUpdateTime = 0.0f;
};

}  // namespace zorby
