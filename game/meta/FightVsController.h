#pragma once
// The VS banner: the two army sizes facing each other while the battle opens, from the
// fight button until the armies meet.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class FieldTable;
class Text;
}  // namespace engine

namespace zorby {

class FightVsController : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "FightVsController";
    static constexpr const char* kPrefabPath = "Prefabs/UI/FightVs";
    static void DeclareFields(engine::FieldTable& t);

    engine::Ref<engine::Text> redCount, blueCount;  // the enemies, the own army

    // Binds the handlers and hides the banner.
    void Awake() override;
    void OnDestroy() override;

    void ShowVS(int enemyCount, int ownCount);
    void Hide();

    // ---- event handlers ----
    // BATTLE_INFO: the sizes the banner shows, kept current while it is up.
    void OnBattleInfo(int enemyCount, int ownCount);
    // AFTER_VS_BEGIN_BATTLE: up at the battle's begin, down at its end.
    void OnBattleShow(bool show);

private:
    int mEnemyCount = 0, mOwnCount = 0;
    bool mSubscribed = false;
};

}  // namespace zorby
