#pragma once
// The pop-up of a newly unlocked soldier card on the battle screen; GET flies the card to its
// place on the screen.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/tween/Tween.h"
#include "game/meta/CardFlight.h"

namespace engine {
class Button;
class FieldTable;
class GameObject;
class Image;
}  // namespace engine

namespace zorby {

class UnlockCardContrl : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "UnlockCardContrl";
    static constexpr const char* kPrefabPath = "Prefabs/UI/UnlockCard";
    static constexpr float kSpinTime = CardFlight::kSpinTime;
    static constexpr float kFlightTime = CardFlight::kFlightTime;
    static void DeclareFields(engine::FieldTable& t);

    engine::Ref<engine::Button> btnGet;
    engine::Ref<engine::GameObject> bgGo;  // the dimmed background, gone once the card flies
    engine::Ref<engine::Image> cardIcon;

    // Shows the card of `soldierID`, which will fly to the world point `endPos`; dropped while
    // a card is already shown.
    void ShowUnlockPanel(engine::Vector3 endPos, int64_t soldierID);
    // GET: sends the card on its flight.
    void OnGetClick();

    int64_t soldierID() const { return mSoldierID; }
    bool isFlying() const { return mFlight.active(); }

    void Awake() override;
    void OnDestroy() override;

private:
    void StopFlight();

    engine::Vector3 endPos;
    int64_t mSoldierID = 0;
    engine::Vector2 mIconHome;  // the icon's place in the template, where every card starts
    CardFlight mFlight;
    bool mSubscribed = false;
};

}  // namespace zorby
