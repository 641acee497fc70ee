// The stage's decorations: position and scale texts read number by number, and each listed
// object made from its template under the scene's decoration root once it has loaded.
#include <memory>
#include <ostream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/testing/Harness.h"
#include "game/GameComponents.h"
#include "game/core/EventBus.h"
#include "game/data/DataManager.h"
#include "game/data/TableData.h"
#include "game/runner/AddObjToSceneController.h"
#include "game/save/SaveManager.h"
#include "gtest/gtest.h"
#include "tests/support/Approx.h"

using engine::Vector3;
using zorby::AddObjToSceneController;
using zorby_test::ExpectNear;

namespace {

// A text, the vector to fall back on and the result. Components that could not be read keep the
// fallback's values, which is why positions start from zero and scales from one.
struct ParseCase {
    const char* name;
    const char* text;
    Vector3 fallback;
    Vector3 read;
    friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
};

class DecorationTexts : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DecorationTexts, AreReadNumberByNumberUntilOneDoesNotParse) {
    const ParseCase& c = GetParam();
    ExpectNear(AddObjToSceneController::ParseVector(c.text, c.fallback), c.read);
}

// In "7;x;9" the 7 is read, the x stops the reading, and the 9 is never reached, so y and z stay
// 0. "1.5;1.2" leaves z at the fallback's 1, which keeps a scale from becoming flat.
INSTANTIATE_TEST_SUITE_P(
    Texts, DecorationTexts,
    ::testing::Values(ParseCase{"APosition", "1.5;0;-3", Vector3::zero(), {1.5f, 0, -3}},
                      ParseCase{"AScale", "2;2;2", Vector3::one(), {2, 2, 2}},
                      ParseCase{"TwoNumbersLeaveZ", "4;-2", Vector3::zero(), {4, -2, 0}},
                      ParseCase{"TwoNumbersLeaveTheScalesZ", "1.5;1.2", Vector3::one(), {1.5f, 1.2f, 1}},
                      ParseCase{"SpacesAroundNumbers", " 1 ; 2 ;3 ", Vector3::zero(), {1, 2, 3}},
                      ParseCase{"ABadNumberStopsTheReading", "7;x;9", Vector3::zero(), {7, 0, 0}},
                      ParseCase{"NothingReadKeepsTheDefault", "tree", Vector3::one(), {1, 1, 1}},
                      ParseCase{"ExtraNumbersAreLeftOver", "1;2;3;4", Vector3::zero(), {1, 2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each test puts a one-row stage table in place with Stage, then adds an AddObjToSceneController
// to a root object and steps frames until its loads are done.
class Decorations : public ::testing::Test {
protected:
    void SetUp() override {
        brisko::EventBus::Reset();
        zorby::RegisterGameComponents();
        brisko::SaveManager::Instance().playerConfig.DefaultValue();
        // The templates carry a scale of 9 that no table row uses, so a decoration that kept its
        // template's scale would be noticed.
        for (const char* name : {"tree_pine", "rock_big"})
            t.WriteContent(std::string("Resources/Prefabs/Map/") + name + ".json",
                           std::string(R"({"name": ")") + name + R"(", "scale": [9, 9, 9]})");
    }
    // The data manager is a singleton that outlives the test, so the table is dropped here and not
    // passed on to the next one.
    void TearDown() override { brisko::DataManager::Instance().csvData.reset(); }

    // The three lists run in parallel: entry i of the positions and of the scales belongs to
    // object i. Each call replaces the whole table, so only the latest stage exists.
    void Stage(int64_t id, std::vector<std::string> objs, std::vector<std::string> pos, std::vector<std::string> scale) {
        auto tables = std::make_unique<brisko::TableData>();
        brisko::BattleStageDefine s;
        s.ID = id;
        s.AddObjs = std::move(objs);
        s.ObjPositons = std::move(pos);
        s.ObjScales = std::move(scale);
        tables->BattleStage = {s};
        // The indexes are built from the rows, so this has to follow the filling of BattleStage.
        tables->BuildIndexes();
        brisko::DataManager::Instance().csvData = std::move(tables);
    }
    // Looks through direct children only and returns the first match, or null. Instances carry
    // their template's name with "(Clone)" added.
    engine::Transform* Placed(engine::Transform* root, const std::string& name) {
        for (engine::Transform* c : root->children())
            if (c->gameObject()->name() == name + "(Clone)") return c;
        return nullptr;
    }

    engine::testing::TestEngine t;
};

TEST_F(Decorations, TheStagesObjectsAppearWhereTheTableSaysOnceLoaded) {
    // Level 1: two decorations, one without a template, one without a scale, one listed twice.
    Stage(1, {"tree_pine", "rock_big", "bush_gone", "tree_pine", "rock_big", ""},
          {"1.5;0;-3", "-18;0", "0;0;0", "5;5;5", "", "1;1;1"}, {"2;2;2", "1.5;1.2;1.5", "1;1;1", "1;1;1", "1;1;1", "1;1;1"});
    engine::GameObject* props = engine::GameObject::Create("Props");
    // The root stands away from the origin so that the checks can tell world from local: the tree
    // must end at (1.5, 0, -3) in the world, not shifted by (10, 0, 10).
    props->transform()->set_position({10, 0, 10});
    props->AddComponent<AddObjToSceneController>();
    t.Step();
    EXPECT_EQ(props->transform()->childCount(), 0) << "the templates load in the background";
    t.Step(3);
    engine::Transform* tree = Placed(props->transform(), "tree_pine");
    engine::Transform* rock = Placed(props->transform(), "rock_big");
    ASSERT_TRUE(tree && rock);
    ExpectNear(tree->position(), {1.5f, 0, -3});
    ExpectNear(tree->localScale(), {2, 2, 2});
    // The text "-18;0" has no third number, so z comes from the zero fallback.
    ExpectNear(rock->position(), {-18, 0, 0});
    ExpectNear(rock->localScale(), {1.5f, 1.2f, 1.5f});
    EXPECT_EQ(props->transform()->childCount(), 2) << "the missing template and the repeat are skipped";
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "lists the decoration tree_pine twice"));
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Warning, "no decoration template at Prefabs/Map/bush_gone"));
    // The second rock_big has an empty position and the last entry an empty name. Both are passed
    // over without an error, or the count would be higher than 1.
    EXPECT_EQ(t.log().Count(engine::LogLevel::Error), 1) << "the repeat is the only error";
}

TEST_F(Decorations, LevelsBeyondTheCampaignAndStagesWithoutObjectsPlaceNothing) {
    // curLevelID counts the levels done, so the stage looked up is one higher. With 0 done, stage
    // 1 is placed. With 80 done, nothing is placed although the table does hold a row for stage
    // 81.
    for (int32_t done : {0, 80}) {
        SCOPED_TRACE(done);
        Stage(done + 1, {"tree_pine"}, {"0;0;0"}, {"1;1;1"});
        brisko::SaveManager::Instance().playerConfig.curLevelID = done;
        engine::GameObject* props = engine::GameObject::Create("Props");
        props->AddComponent<AddObjToSceneController>();
        t.Step(4);
        EXPECT_EQ(props->transform()->childCount(), done < 80 ? 1 : 0);
    }
    // Back to level 1, so that the empty lists of the new stage 1 are what is tested and not the
    // end of the campaign.
    brisko::SaveManager::Instance().playerConfig.curLevelID = 0;
    Stage(1, {}, {}, {});
    engine::GameObject* bare = engine::GameObject::Create("Bare");
    bare->AddComponent<AddObjToSceneController>();
    t.Step(4);
    EXPECT_EQ(bare->transform()->childCount(), 0);
}

TEST_F(Decorations, ADestroyedRootStopsItsLoads) {
    Stage(1, {"tree_pine"}, {"0;0;0"}, {"1;1;1"});
    engine::GameObject* props = engine::GameObject::Create("Props");
    props->AddComponent<AddObjToSceneController>();
    // One frame starts the load without finishing it, so the root is destroyed while its template
    // is still on the way.
    t.Step();
    engine::Object::Destroy(props);
    t.Step(4);
    // The root's children went with it, so a load that carried on could only show as a clone at
    // the top of the scene.
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
        EXPECT_NE(root->name(), "tree_pine(Clone)");
}

}  // namespace
