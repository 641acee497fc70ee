#pragma once
// The little panel that rides along with a soldier stack while it is dragged on the grid: its
// star level, and whether dropping it here merges, swaps or sells it for how much gold.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Canvas;
class FieldTable;
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace zorby {

class KnightStarInfoController : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "KnightStarInfoController";
    static constexpr const char* kPrefabPath = "Prefabs/UI/KnightStarInfo";
    static void DeclareFields(engine::FieldTable& t);

    engine::Ref<engine::RectTransform> infoBg;            // the panel that follows the stack
    std::vector<engine::Ref<engine::GameObject>> stars;   // the five stars of levels 1-5
    engine::Ref<engine::GameObject> star1_5;              // the group holding those five
    engine::Ref<engine::GameObject> star6, star7, star8;  // the single big stars
    engine::Ref<engine::GameObject> mergeSign;
    engine::Ref<engine::GameObject> exchangeSign;
    engine::Ref<engine::GameObject> recycleGold;
    engine::Ref<engine::Text> goldNumber;
    engine::Ref<engine::Canvas> c;  // the canvas the panel is placed on; the enclosing one when unset

    // Opens the panel on the dragged stack's transform with its star level.
    void ShowStarInfo(engine::Transform* dragAllyTran, int starLv);
    void HideStarInfo();
    // Merge (true) or swap (false) sign; ignored when nothing is dragged.
    void ShowMergeState(bool canMerge);
    void HideMergeState();
    // The gold a sale would pay; ignored when nothing is dragged.
    void ShowGoldInfo(int gold);

    // Following a dragged stack.
    bool IsUpdate() const { return mIsUpdate; }
    engine::Transform* dragAllyTran() const { return mDragAllyTran.get(); }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void ShowStars(int level);
    void FollowDragged();
    engine::Canvas* canvas();

    engine::Ref<engine::Transform> mDragAllyTran;
    bool mIsUpdate = false;
    bool mSubscribed = false;
};

}  // namespace zorby
