#pragma once
// A three-layer life bar: the top bar jumps to the new life, the middle one glides after it
// so the loss shows for a moment, the bottom one is the frame.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class FieldTable;
}

namespace zorby {

class MeshItem;

class HpManager : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "HpManager";
    static void DeclareFields(engine::FieldTable& t);

    // ---- designer fields ----
    engine::Ref<MeshItem> hpTop;
    engine::Ref<MeshItem> hpMiddle;
    engine::Ref<MeshItem> hpbottom;

    // Builds the three bars at full length and hides the bar until it is wanted.
    void Init(float maxHp);
    // hp <= 0 leaves the bars as they are.
    void OnModifyHp(int hp);
    float MaxLife() const { return mMaxLife; }

private:
    float mMaxLife = 0.0f;
};

}  // namespace zorby
