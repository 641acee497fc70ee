#pragma once
// The reward animation: a handful of icons fade in scattered around a start point, drop a
// little, then fly to the counter they add to.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"

namespace engine {
class FieldTable;
class GameObject;
class Image;
class RectTransform;
class Transform;
}  // namespace engine

namespace zorby {

// One flying icon.
struct FlyIconData {
    engine::Ref<engine::GameObject> data;
    engine::Ref<engine::RectTransform> dataRT;
    engine::Ref<engine::Image> mImage;
    engine::Color tint = engine::Color::white();  // the template's colour, which the fade ends on
    engine::Vector3 startPos, downPos, endPos;  // in the animation node's local space
    float flyTime = 0.0f;
    float speedDown = 1.0f;
    float speedUp = 1.0f;
    bool flyDownComplete = false;
    bool flyUpComplete = false;
    float xSpeed = 0.0f;
    float ySpeed = 0.0f;
};

class FlyIconAnim : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "FlyIconAnim";
    static void DeclareFields(engine::FieldTable& t);

    float Count = 10.0f;  // number of icons
    engine::Ref<engine::GameObject> ImgClone;  // the icon template
    engine::Ref<engine::Transform> posStart, posEnd;
    float offsetX = 0.08f, offsetY = 0.1f;     // start scatter
    float downPosX = 0.01f, downPosY = 0.01f;  // drop offset
    float speedDownRatio = 1.0f;
    float speedUpRatio = 1.2f;
    float alphaSpeed = 3.0f;  // fade-in per second
    // Each icon as it lands; then once for the whole flight. Both are forgotten after it.
    std::function<void()> ItemCall;
    std::function<void()> Complete;

    // Replaces the start and end nodes that are given (null keeps the current one) and plays.
    void Play(engine::Transform* moveStart, engine::Transform* moveEnd);
    void Play();

    const std::vector<FlyIconData>& DataList() const { return mDataList; }
    bool isInit() const { return mIsInit; }
    bool IsUpdate() const { return mIsUpdate; }
    bool isArrived() const { return mIsArrived; }

    void Update() override;
    void OnDestroy() override;

private:
    void Fly(FlyIconData& icon, float dt);
    void CheckComplete();
    void ResetAnim();
    void ClearIcons();

    std::vector<FlyIconData> mDataList;
    float mCurTime = 0.0f;
    bool mIsInit = false;
    bool mIsUpdate = false;
    bool mIsArrived = false;
};

}  // namespace zorby
