#pragma once
// A level played with a finger on the real battle scene and the built content: the runner's
// handover, then buying, merging, swapping and selling through the screen and the grid, the
// fight, and the result panel's Next that pays and loads the next level's scene. Each step
// checks what the player sees (the gold text, the stacks) and what the save file holds.
// Shared by the headless scenario tests and the rendered one.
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
#include "game/battle/SoldierController.h"
#include "game/boot/LevelChoice.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/data/DataManager.h"
#include "game/grid/AllyController.h"
#include "game/grid/BattleController.h"
#include "game/grid/CameraController.h"
#include "game/grid/MainBattleController.h"
#include "game/meta/GameEndController.h"
#include "game/meta/ItemArmyInfo.h"
#include "game/meta/ObtainNewArmyController.h"
#include "game/meta/UnlockCardContrl.h"
#include "game/runner/RunObstacleController.h"
#include "game/runner/UnlockCampUIController.h"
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
        FindScene();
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
        // The first level with the camp tells the player so once, over everything; OK dismisses it.
        if (auto* camp = Find<zorby::UnlockCampUIController>()) {
            Tap(Centre(camp->btn.get()));
            mStep(2);
            EXPECT_FALSE(Find<zorby::UnlockCampUIController>()) << "the camp notice closes";
        }
        // A level that brings a new soldier shows its card first; GET sends it to the buy button.
        if (auto* unlock = Find<zorby::UnlockCardContrl>(true); unlock && unlock->gameObject()->activeSelf()) {
            Tap(Centre(unlock->btnGet.get()));
            for (int f = 0; f < 180 && unlock->gameObject()->activeSelf(); ++f) mStep(1);
            EXPECT_FALSE(unlock->gameObject()->activeSelf()) << "the new soldier's card flies off";
        }
        ASSERT_TRUE(screen->buyBtn->gameObject()->activeInHierarchy()) << "the buy button is up";
        ASSERT_TRUE(screen->battleBtn->gameObject()->activeInHierarchy()) << "the fight button is up";
    }

    // Loads the level's scene afresh, as quitting from the pause panel does, and plays on in it.
    void Reload() {
        engine::SceneManager::LoadScene("Battle");
        mStep(3);
        FindScene();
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

    // Spends the purse as a sensible player does: merges equal stacks, buys into free cells,
    // and on a full grid that cannot merge trades a small stack for a purchase when that can
    // lead to a merge. Sells nothing else; stops when none of that is possible.
    void BuyAndMerge() {
        for (int guard = 0; guard < 2000; ++guard) {
            if (const auto [from, to] = MergeablePair(); from >= 0) {
                Drag(from, to);
                continue;
            }
            if (Player().GetEmptyArmyCellCount() > 0) {
                if (Player().gold < Price()) return;
                Buy();
                continue;
            }
            const int spare = SpareStack();
            if (spare < 0 || Player().gold + Recycle(Cells()[spare]) < Price()) return;
            Drag(spare, -1);
        }
        ADD_FAILURE() << "buying and merging never settles";
    }

    // Two cells holding the same soldier that can still be merged, or (-1, -1).
    static std::pair<int, int> MergeablePair() {
        auto& data = brisko::DataManager::Instance();
        const std::vector<int64_t> cells = Cells();
        for (int i = 0; i < brisko::PlayerConfig::kGridCells; ++i)
            for (int j = i + 1; j < brisko::PlayerConfig::kGridCells; ++j)
                if (cells[i] > 0 && cells[i] == cells[j] && data.GetKnightArmyByID(cells[i])->LevelUpId > 0)
                    return {i, j};
        return {-1, -1};
    }

    // On a full grid that cannot merge: a small stack worth trading for a purchase, because
    // another stack of its star stays that purchases and merges may grow to match. Of the
    // lowest such star (1 or 2), the one whose line has the fewest stars on the grid; -1 when
    // no trade can help, as with one stack of each star.
    static int SpareStack() {
        auto& data = brisko::DataManager::Instance();
        const std::vector<int64_t> cells = Cells();
        auto row = [&](int i) { return cells[i] > 0 ? data.GetKnightArmyByID(cells[i]) : nullptr; };
        auto lineStars = [&](int i) {
            int sum = 0;
            for (int j = 0; j < brisko::PlayerConfig::kGridCells; ++j)
                if (row(j) && row(j)->SoldierKind == row(i)->SoldierKind) sum += row(j)->QualityLv;
            return sum;
        };
        for (int star = 1; star <= 2; ++star) {
            int count = 0, best = -1;
            for (int i = 0; i < brisko::PlayerConfig::kGridCells; ++i) {
                if (!row(i) || row(i)->QualityLv != star) continue;
                ++count;
                if (best < 0 || lineStars(i) < lineStars(best)) best = i;
            }
            if (count >= 2) return best;
        }
        return -1;
    }

    // Opens every cell the grid-unlock stages have queued, one rewarded ad each, as the unlock
    // panel does when the ad pays: the cell unlocked and saved, the tiles redrawn.
    void WatchUnlockAds() {
        auto& player = Player();
        while (player.PeekOpenArmyCell() >= 0) {
            const int index = player.GetOpenArmyCell();
            player.UnlockArmyCell(index);
            brisko::EventBus::Broadcast(zorby::MsgType::RefreshArmyCellBg);
            brisko::EventBus::Broadcast(zorby::MsgType::PLAY_UNLOCK_GRID_FX, index);
            brisko::EventBus::Broadcast(zorby::MsgType::RefreshUnlockGridInfo);
            brisko::SaveManager::Instance().SavePlayerCfg();
        }
        mStep(2);
        EXPECT_EQ(SavedPlayer().GetUnlockArmyCellCount(), player.GetUnlockArmyCellCount()) << "the opened cells are saved";
    }

    struct Outcome {
        bool won = false;
        int gold = -1;          // the gold the result panel shows
        int killGold = 0;       // the kill gold of the enemies that died in the fight
        float seconds = 0.0f;   // game time from the first blow to the last death
        int knightsLeft = 0, enemiesLeft = 0;
    };

    // Taps FIGHT and plays until the result panel is up: the camera glides to the battle view,
    // the enemies of a castle stage march out first, the armies fight, the last death and two
    // seconds later the panel. Fails the test when no result comes within `limitSeconds`.
    Outcome Fight(float limitSeconds = 240.0f) {
        Outcome out;
        end = Find<zorby::GameEndController>(true);
        auto* camera = Find<zorby::CameraController>();
        EXPECT_TRUE(end && camera) << "the battle scene has its result panel and its camera";
        if (!end || !camera) return out;
        Tap(Centre(screen->battleBtn.get()));
        EXPECT_FALSE(screen->battleBtn->gameObject()->activeInHierarchy()) << "the fight button is gone";
        const int frames = static_cast<int>(limitSeconds * 60.0f);
        int started = -1, finished = -1;
        std::vector<std::pair<engine::Ref<zorby::SoldierController>, int>> enemies;  // with their kill gold
        for (int f = 0; f < frames && !end->gameObject()->activeSelf(); ++f) {
            mStep(1);
            if (started < 0 && battle->mBattleStarted) {
                started = f;
                EXPECT_LT(engine::Vector3::Distance(camera->transform()->position(), camera->battlePos), 0.5f)
                    << "the fight begins when the camera has arrived over the field";
                for (const auto& e : battle->mEnemySoldiers)
                    if (e) enemies.emplace_back(e.get(), e->sData().killMoney);
            }
            if (started >= 0 && finished < 0 && !battle->mBattleStarted) finished = f;
        }
        if (!end->gameObject()->activeSelf()) {
            ADD_FAILURE() << "no result " << limitSeconds << " s after FIGHT: " << Living(battle->mKnightSoldiers)
                          << " knights and " << Living(battle->mEnemySoldiers) << " enemies stand";
            return out;
        }
        EXPECT_GE(started, 0) << "the fight began";
        out.won = end->winPanel->activeSelf();
        EXPECT_NE(out.won, end->losePanel->activeSelf()) << "one of victory and defeat";
        out.gold = std::stoi(end->awardGold->text);
        for (const auto& [enemy, gold] : enemies)
            if (!enemy || enemy->IsDead) out.killGold += gold;
        out.seconds = (finished - started) / 60.0f;
        out.knightsLeft = Living(battle->mKnightSoldiers);
        out.enemiesLeft = Living(battle->mEnemySoldiers);
        return out;
    }

    // Taps Next on the result panel: the coins fly and land, the gold is paid and saved, and
    // the next level's scene (the same level after a loss) replaces this one; the scenario
    // then plays in the new scene.
    void Collect() {
        ASSERT_TRUE(end && end->gameObject()->activeSelf()) << "the result panel is up";
        const int64_t gold = Player().gold;
        const int pay = std::stoi(end->awardGold->text);
        Tap(Centre(end->nextBtn.get()));
        // The old scene's controller is gone once the next scene replaced it (a new one may
        // well take its address).
        const engine::Ref<zorby::BattleController> old(battle);
        for (int f = 0; f < 600 && old; ++f) mStep(1);
        ASSERT_FALSE(old) << "the next level's scene replaced this one";
        EXPECT_EQ(Player().gold, gold + pay) << "the fight's gold is paid once";
        EXPECT_EQ(SavedPlayer().gold, Player().gold) << "and saved";
        mStep(3);
        FindScene();
    }

    // Units of a side still standing.
    static int Living(const zorby::SoldierList& side) {
        int n = 0;
        for (const auto& unit : side)
            if (unit && !unit->IsDead) ++n;
        return n;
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
    zorby::GameEndController* end = nullptr;  // the result panel, found when the fight is on

private:
    void FindScene() {
        battle = Find<zorby::BattleController>();
        screen = Find<zorby::MainBattleController>();
        card = Find<zorby::ObtainNewArmyController>(true);
        end = nullptr;
        ASSERT_TRUE(battle && screen && card) << "the battle scene has its grid, screen and new-soldier card";
    }

    template <class T>
    static T* Find(bool includeInactive = false) {
        for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
            if (T* c = root->GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    std::function<void(int)> mStep;
};

}  // namespace zorby_test
