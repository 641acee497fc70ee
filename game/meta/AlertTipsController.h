#pragma once
// The short message shown to the player ("camp is full"): one at a time, faded in, held for a
// moment, faded out. Requests made while one is on screen are dropped.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"

namespace engine {
class FieldTable;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace zorby {

class TweenCanvasAlpha;

class AlertTipsController : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "AlertTipsController";
    static constexpr const char* kPrefabPath = "Prefabs/UI/TipsCanvas";
    static void DeclareFields(engine::FieldTable& t);

    engine::Ref<engine::RectTransform> groupRect;
    engine::Ref<TweenCanvasAlpha> tweenalpha;
    engine::Ref<engine::Text> tips;
    engine::Ref<engine::Image> bg;
    float mShowTime = 2.0f;  // seconds held between the fades

    // Shows `msg` with its group at the anchored point (pos.x, pos.y), unless an alert is up.
    static void ShowTips(const std::string& msg, engine::Vector3 pos = engine::Vector3::zero());
    // An alert is on screen.
    static bool isShow() { return sIsShow; }

    void Update() override;
    void OnDestroy() override;

private:
    void Show(const std::string& msg, engine::Vector3 pos);

    static inline bool sIsShow = false;
    bool mIsUpdate = false;
    bool mFadingOut = false;
    float mDuring = 0.3f;
    float mLastUpdateTime = 0.0f;
};

}  // namespace zorby
