// The soldier and enemy figures the tables name: each loads cleanly from the character
// folder, stands on its feet, wears its own line's colour with the planar-shadow parameters,
// and has the idle, run, attack and victory states under the record's animation prefix.
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/VertexAnimator.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/testing/Harness.h"
#include "fmt/format.h"
#include "game/GameComponents.h"
#include "game/data/GlobalConstant.h"
#include "game/data/TableCsv.h"
#include "gtest/gtest.h"

namespace {

std::filesystem::path SourceRoot() {
    return std::filesystem::path(ZORBY_TEST_FIXTURES).parent_path().parent_path();
}

// Model name -> animation prefix, from every soldier and enemy row of the shipped tables.
std::map<std::string, std::string> FiguresOfTheTables() {
    brisko::TableData tables = brisko::TableCsv::CompileFolder(SourceRoot() / "content/tables");
    std::map<std::string, std::string> out;
    auto add = [&](const std::string& model, const std::string& prefix) {
        auto [it, fresh] = out.emplace(model, prefix);
        EXPECT_EQ(it->second, prefix) << model << " is animated under two prefixes";
    };
    for (const auto& row : tables.KnightArmy) add(row.ModelPrefab, row.AnimPreName);
    for (const auto& row : tables.EnemyArmy) add(row.ModelPrefab, row.AnimPreName);
    return out;
}

}  // namespace

TEST(Figures, EveryModelOfTheTablesIsAPlayableFigure) {
    engine::testing::TestEngine t(SourceRoot() / "content");
    zorby::RegisterGameComponents();  // the figures are battle units too
    const auto figures = FiguresOfTheTables();
    ASSERT_GE(figures.size(), 2u);
    std::set<std::string> lineColours;
    for (const auto& [model, prefix] : figures) {
        SCOPED_TRACE(model);
        auto prefab = engine::Resources::LoadPrefab(fmt::format("Prefabs/Character/{0}", model));
        ASSERT_NE(prefab, nullptr);
        engine::GameObject* go = engine::Instantiate(prefab);
        ASSERT_NE(go, nullptr);

        // The unit's own object carries the body the battle code tints.
        auto* renderer = go->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        auto body = renderer->sharedMaterial();
        ASSERT_NE(body, nullptr);
        for (const char* p : {"_LightDir", "_ShadowColor", "_GroundHeight"}) EXPECT_TRUE(body->HasProperty(p)) << p;
        EXPECT_TRUE(lineColours.insert(body->color().ToString()).second) << "colour shared with another line";
        for (auto* part : go->GetComponentsInChildren<engine::MeshRenderer>())
            for (const auto& m : part->sharedMaterials) EXPECT_TRUE(m && m->HasProperty("_ShadowColor")) << part->gameObject()->name();
        EXPECT_GE(go->GetComponentsInChildren<engine::MeshRenderer>().size(), 3u) << "body, head and a mark";

        // Placed at a ground point, the figure stands on it.
        auto* filter = go->GetComponent<engine::MeshFilter>();
        ASSERT_TRUE(filter && filter->sharedMesh());
        EXPECT_NEAR(filter->sharedMesh()->bounds().min().y, 0.0f, 1e-3f);
        EXPECT_GT(filter->sharedMesh()->bounds().max().y, 0.5f);

        auto* animator = go->GetComponent<engine::Animator>();
        auto* vertex = go->GetComponent<engine::VertexAnimator>();
        ASSERT_NE(animator, nullptr);
        ASSERT_NE(vertex, nullptr);
        for (const std::string& format : {zorby::GlobalConstant::AnimIdle, zorby::GlobalConstant::AnimRun, zorby::GlobalConstant::AnimAtk,
                                          zorby::GlobalConstant::AnimVictory}) {
            std::string state = fmt::format(fmt::runtime(format), prefix);
            EXPECT_TRUE(animator->HasState(state)) << state;
            animator->Play(state);
            EXPECT_TRUE(animator->GetCurrentStateInfo().IsName(state));
            EXPECT_GT(animator->GetCurrentStateInfo().length, 0.0f) << state;
            vertex->Play(state);
            EXPECT_EQ(vertex->playingClipName(), state);
        }
        engine::Object::Destroy(go);
        t.Step();
    }
    for (const auto& e : t.log().entries())
        if (e.level != engine::LogLevel::Info) ADD_FAILURE() << "logged: " << e.message;
}
