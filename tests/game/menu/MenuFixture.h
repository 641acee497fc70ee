#pragma once
// The main menu on the built content in a 450 x 800 screen: the game's tables (widened to the
// 80 campaign levels where a case needs them), a fresh save in the test's own folder, the
// scene "MainCity", and a finger for its canvases.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/GameComponents.h"
#include "game/boot/GameGlobal.h"
#include "game/core/EventBus.h"
#include "game/data/DataManager.h"
#include "game/menu/LevelInfoItem.h"
#include "game/menu/MainMenuHomeContrl.h"
#include "game/menu/MainMenuTabsContrl.h"
#include "game/save/SaveManager.h"
#include "gtest/gtest.h"
#include "tests/support/SavedRecord.h"

namespace zorby_test {

// The built tables with plain stages (no reward, no castle) and the last farm row after
// the designed ones up to level 80, so that the level row and the payments can reach the
// campaign's end.
inline brisko::TableData& WidenToEighty() {
    brisko::TableData& tables = *brisko::DataManager::Instance().csvData;
    brisko::BattleStageDefine plain = tables.BattleStage.back();
    plain.StageType = 0;
    plain.UnlockItemValue.clear();
    plain.TeamFightTime = 0;
    plain.EnemyBornPos.clear();
    for (int id = static_cast<int>(tables.BattleStage.size()) + 1; id <= 80; ++id) {
        plain.ID = id;
        tables.BattleStage.push_back(plain);
    }
    brisko::GoldOutputDefine farm = tables.GoldOutput.back();
    for (int id = farm.ID + 1; id <= 80; ++id) {
        farm.ID = id;
        tables.GoldOutput.push_back(farm);
    }
    tables.BuildIndexes();
    return tables;
}

// The stage of a campaign level, to change for a case.
inline brisko::BattleStageDefine& Stage(int level) {
    return brisko::DataManager::Instance().csvData->BattleStage[static_cast<size_t>(level - 1)];
}

class MenuTest : public ::testing::Test {
protected:
    static engine::EngineSettings Phone() {
        engine::EngineSettings s;
        s.contentDir = ZORBY_BUILT_CONTENT;
        s.screenWidth = 450;
        s.screenHeight = 800;
        s.headless = true;
        return s;
    }
    MenuTest() : t(Phone()) {}

    void SetUp() override {
        brisko::EventBus::Reset();
        zorby::RegisterGameComponents();
        brisko::GameGlobal::randomStageID = 0;
        brisko::DataManager::Instance().csvData = BuiltTables();
        ASSERT_TRUE(brisko::DataManager::Instance().csvData) << "built tables";
        save().file.reset();
        save().Init();
        player().DefaultValue();
        save().globalConfig.DefaultValue();
    }
    // The bus is cleared at the next set-up: the scene's objects still unsubscribe as the
    // engine goes.
    void TearDown() override { brisko::DataManager::Instance().csvData.reset(); }

    static std::unique_ptr<brisko::TableData> BuiltTables() {
        return brisko::DataManager::LoadDataByFile(
            (std::filesystem::path(ZORBY_BUILT_CONTENT) / "TableData.bin").string());
    }
    static brisko::SaveManager& save() { return brisko::SaveManager::Instance(); }
    static brisko::PlayerConfig& player() { return save().playerConfig; }

    // The menu opened after `completed` levels, payments recorded up to `paidUpTo`, its home
    // panel built.
    zorby::MainMenuHomeContrl* OpenMenu(int completed, int paidUpTo) {
        player().curLevelID = completed;
        player().maxUnlockLvOutBattle = paidUpTo;
        save().SavePlayerCfg();
        return OpenMenu();
    }
    zorby::MainMenuHomeContrl* OpenMenu() {
        t.LoadScene("MainCity");
        t.Step(3);
        tabs = Find<zorby::MainMenuTabsContrl>();
        home = Find<zorby::MainMenuHomeContrl>();
        return home;
    }

    template <class T>
    static T* Find(bool includeInactive = false) {
        for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
            if (T* c = root->GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    static std::string ActiveScene() { return engine::SceneManager::GetActiveScene().name(); }

    // The screen point at the centre of a widget, on an overlay or a camera canvas.
    static engine::Vector2 ScreenOf(engine::Component* widget) {
        auto* rt = widget->GetComponent<engine::RectTransform>();
        engine::Vector3 c[4];
        rt->GetWorldCorners(c);
        engine::Canvas* canvas = engine::FindCanvasAbove(widget->gameObject());
        const engine::Camera* cam = canvas ? canvas->rootCanvas()->eventCamera() : nullptr;
        return engine::RectTransformUtility::WorldToScreenPoint(cam, (c[0] + c[2]) * 0.5f);
    }
    void Tap(engine::Component* widget) {
        ASSERT_TRUE(widget);
        const engine::Vector2 at = ScreenOf(widget);
        engine::Input::system().PointerDown(0, at);
        t.Step();
        engine::Input::system().PointerUp(0);
        t.Step();
    }
    // Frames until `done` holds, at most `limit`; whether it did.
    template <class Pred>
    bool StepUntil(Pred done, int limit = 600) {
        for (int f = 0; f < limit && !done(); ++f) t.Step();
        return done();
    }

    engine::testing::TestEngine t;
    zorby::MainMenuTabsContrl* tabs = nullptr;
    zorby::MainMenuHomeContrl* home = nullptr;
};

}  // namespace zorby_test
