#pragma once
// A level's grid phase played with a finger on the real battle scene and the built content:
// the runner's handover, then buying, merging, swapping and selling through the screen and
// the grid. Each step checks what the player sees (the gold text, the stacks) and what the
// save file holds. Shared by the headless scenario test and the rendered one.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "game/bridge/PeloraProxy.h"
#include "game/core/EventBus.h"
#include "game/boot/LevelChoice.h"
#include "game/core/MsgType.h"
#include "game/data/DataManager.h"
#include "game/grid/AllyController.h"
#include "game/grid/BattleController.h"
#include "game/grid/MainBattleController.h"
#include "game/meta/ItemArmyInfo.h"
#include "game/meta/ObtainNewArmyController.h"
#include "game/runner/RunObstacleController.h"
#include "game/save/SaveManager.h"
#include "gtest/gtest.h"
#include "sdk/SimulatedSdk.h"
#include "tests/support/SavedRecord.h"

namespace zorby_test {

class GridScenario {
public:
    // `step` runs n frames of the engine the scenario plays in.
    explicit GridScenario(std::function<void(int)> step) : mStep(std::move(step)) {}

    // A new player enters level 1: tables from the built content, a fresh save, the level's
    // starting cells unlocked, the battle scene loaded.
    void Enter(const std::filesystem::path& builtContent) {
        brisko::EventBus::Reset();
        // The splash starts the ad and analytics SDK before any level; the simulated one here.
        sdk::SimulatedSdk::Install();
        com::pelora::PeloraProxy::Init(com::pelora::PeloraProxy::BANNER_STYLE_STANDALONE_TOP, 1.0f, 0, false, nullptr,
                                       nullptr);
        brisko::DataManager::Instance().csvData =
            brisko::DataManager::LoadDataByFile((builtContent / "TableData.bin").string());
        ASSERT_TRUE(brisko::DataManager::Instance().csvData) << "built tables";
        auto& save = brisko::SaveManager::Instance();
        save.file.reset();
        save.Init();
        ASSERT_TRUE(brisko::ChooseNextStage());
        engine::SceneManager::LoadScene("Battle");
        mStep(3);
        battle = Find<zorby::BattleController>();
        screen = Find<zorby::MainBattleController>();
        card = Find<zorby::ObtainNewArmyController>(true);
        ASSERT_TRUE(battle && screen && card) << "the battle scene has its grid, screen and new-soldier card";
    }

    // The grid phase without its run: the course goes and the camera stands where the run's
    // closing glide leaves it, then the runner's hand-over messages reach the grid.
    void Handover() {
        if (auto* course = Find<zorby::RunObstacleController>()) {
            if (course->cameraTran) course->cameraTran->SetPositionAndRotation(course->originPos, course->originRotate);
            engine::Object::Destroy(course->gameObject());
            mStep(1);
        }
        brisko::EventBus::Broadcast(zorby::MsgType::ShowBuyBtn, 0);
        brisko::EventBus::Broadcast(zorby::MsgType::ShowFightBtn, 0, 0);
        mStep(2);
        ASSERT_TRUE(screen->buyBtn->gameObject()->activeInHierarchy()) << "the buy button is up";
        ASSERT_TRUE(screen->battleBtn->gameObject()->activeInHierarchy()) << "the fight button is up";
    }

    // Taps the buy button and takes the new soldier from its card; returns the cell it went to.
    int Buy() {
        const std::vector<int64_t> before = Cells();
        const int64_t gold = Player().gold;
        Tap(Centre(screen->buyBtn.get()));
        EXPECT_TRUE(card->gameObject()->activeSelf()) << "the new-soldier card opens";
        Tap(Centre(card->getBtn.get()));
        mStep(30);  // the card goes, the puff plays
        const std::vector<int64_t> after = Cells();
        int placed = -1;
        for (size_t i = 0; i < after.size(); ++i)
            if (before[i] <= 0 && after[i] > 0) placed = static_cast<int>(i);
        EXPECT_GE(placed, 0) << "the soldier stands in a free cell";
        EXPECT_EQ(Player().gold, gold - Price());
        ExpectShownAndSaved();
        return placed;
    }

    // Drags the stack of one cell onto another cell (or onto the recycle strip with -1).
    void Drag(int from, int to) {
        const engine::Vector2 a = CellScreen(from);
        const engine::Vector2 b = to < 0 ? ScreenOf(battle->GetRecyclePos()) : CellScreen(to);
        auto& input = engine::Input::system();
        input.PointerDown(0, a);
        mStep(1);
        for (int i = 1; i <= 6; ++i) {
            input.PointerDown(0, a + (b - a) * (i / 6.0f));
            mStep(1);
        }
        input.PointerUp(0);
        mStep(30);
        // A first merge of a level shows the new soldier's card; the player closes it.
        if (zorby::ItemArmyInfo* info = Find<zorby::ItemArmyInfo>(); info && info->btnClose) {
            EXPECT_EQ(info->playerArmy().ID, to >= 0 ? Cells()[to] : 0) << "the card shows the merged soldier";
            Tap(Centre(info->btnClose.get()));
            mStep(5);
            EXPECT_FALSE(Find<zorby::ItemArmyInfo>()) << "the soldier card closes";
        }
        ExpectShownAndSaved();
    }

    // The gold display, the stacks on the grid and the save file all agree with the record.
    void ExpectShownAndSaved() const {
        EXPECT_EQ(screen->curGoldText->text, std::to_string(Player().gold));
        const brisko::PlayerConfig saved = SavedPlayer();
        EXPECT_EQ(ArmyIds(saved), Cells());
        EXPECT_EQ(saved.gold, Player().gold);
        for (int i = 0; i < brisko::PlayerConfig::kGridCells; ++i)
            EXPECT_EQ(battle->GetAllyCell(i)->soldierID(), std::max<int64_t>(Cells()[i], 0)) << "cell " << i;
    }

    static brisko::PlayerConfig& Player() { return brisko::SaveManager::Instance().playerConfig; }
    static std::vector<int64_t> Cells() { return ArmyIds(Player()); }
    int Price() const { return screen->mTakeOutCost; }
    int Recycle(int64_t id) const {
        return brisko::DataManager::Instance().GetKnightArmyByID(id)->RecycleMoney;
    }

    static engine::Vector2 ScreenOf(engine::Vector3 world) {
        const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    engine::Vector2 CellScreen(int index) const { return ScreenOf(battle->GridIndexToPosition(index)); }
    // The screen point at the centre of a widget of an overlay canvas.
    static engine::Vector2 Centre(engine::Component* widget) {
        auto* rt = widget->GetComponent<engine::RectTransform>();
        engine::Vector3 c[4];
        rt->GetWorldCorners(c);
        return engine::RectTransformUtility::WorldToScreenPoint(nullptr, (c[0] + c[2]) * 0.5f);
    }
    void Tap(engine::Vector2 p) {
        auto& input = engine::Input::system();
        input.PointerDown(0, p);
        mStep(1);
        input.PointerUp(0);
        mStep(2);
    }

    zorby::BattleController* battle = nullptr;
    zorby::MainBattleController* screen = nullptr;
    zorby::ObtainNewArmyController* card = nullptr;

private:
    template <class T>
    static T* Find(bool includeInactive = false) {
        for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
            if (T* c = root->GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    std::function<void(int)> mStep;
};

}  // namespace zorby_test
