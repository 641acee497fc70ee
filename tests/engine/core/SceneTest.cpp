/*
 * Writes small JSON scenes into the test content and checks how loading replaces, adds or refuses
 * them. A load request takes effect during a later Step, so tests step before looking at the
 * active scene or searching for objects by name. Until a load succeeds, the active scene is the
 * one called "Untitled".
 */
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/testing/Harness.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {
class ScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.WriteContent("Scenes/A.json", R"({"roots": [{"name": "a", "children": [{"name": "deep"}]}]})");
        t.WriteContent("Scenes/B.json", R"({"roots": [{"name": "b"}]})");
        // Cut off inside the array: the file exists but can't be parsed, unlike "Nope", which is
        // never written.
        t.WriteContent("Scenes/Broken.json", R"({"roots": [)");
    }
    engine::testing::TestEngine t;
};
}  // namespace

TEST_F(ScenesTest, AsyncProgressRunsToNinetyPercentThenDone) {
    std::vector<std::string> events;
    SceneManager::activeSceneChanged().Add(
        [&](Scene& from, Scene& to) { events.push_back("changed:" + from.name() + ">" + to.name()); });
    SceneManager::sceneLoaded().Add([&](Scene& s, LoadSceneMode) { events.push_back("loaded:" + s.name()); });
    auto op = SceneManager::LoadSceneAsync("A");
    ASSERT_TRUE(op);
    // Holds the finished load back: progress climbs by 0.3 a step, stops at 0.9 and stays there,
    // with the old scene still active.
    op->allowSceneActivation = false;
    std::vector<float> seen;
    for (int i = 0; i < 6; ++i) {
        t.Step();
        seen.push_back(op->progress());
    }
    auto near = [](float v) { return ::testing::FloatNear(v, 1e-5f); };
    EXPECT_THAT(seen, ElementsAre(near(0.3f), near(0.6f), near(0.9f), near(0.9f), near(0.9f), near(0.9f)));
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Untitled");
    op->allowSceneActivation = true;
    t.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    // The active scene has already changed by the time the loaded event is raised.
    EXPECT_THAT(events, ElementsAre("changed:Untitled>A", "loaded:A"));
    // A nested object is found by its path and by its bare name alike.
    EXPECT_NE(GameObject::Find("a/deep"), nullptr);
    EXPECT_NE(GameObject::Find("deep"), nullptr);
}

TEST_F(ScenesTest, MissingOrBrokenScenesAreRefusedAndLogged) {
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nope"), nullptr);
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "Scene 'Nope' couldn't be loaded"));
    EXPECT_EQ(SceneManager::LoadSceneAsync("Broken"), nullptr);
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "not valid JSON"));
    // The refusal shows here only in "Untitled" still being active a frame later.
    SceneManager::LoadScene("../A");
    t.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Untitled");
}

TEST_F(ScenesTest, PersistentObjectsSurviveAndLoadsQueue) {
    GameObject* keep = GameObject::Create("keep");
    Object::DontDestroyOnLoad(keep);
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(keep->transform());
    // Refused with a log message, yet the child survives the loads below because its parent does.
    Object::DontDestroyOnLoad(child);  // only roots move
    EXPECT_TRUE(t.log().Contains("only works for root objects"));
    SceneManager::LoadScene("A");
    // Both requests are made in one frame and neither replaces the other: A arrives in the first
    // Step, B in the second.
    SceneManager::LoadScene("B");
    t.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "A");
    t.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "B");
    EXPECT_EQ(GameObject::Find("a"), nullptr);
    EXPECT_EQ(GameObject::Find("keep/child"), child);
    EXPECT_EQ(keep->scene(), &t.engine().scenes().persistentScene());
    // New objects go to the active scene.
    EXPECT_EQ(GameObject::Create("new")->scene()->name(), "B");
}

TEST_F(ScenesTest, AdditiveLoadKeepsTheActiveScene) {
    t.LoadScene("A");
    // Additive leaves A loaded and active, so objects of both scenes can be found.
    SceneManager::LoadScene("B", LoadSceneMode::Additive);
    t.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "A");
    EXPECT_NE(GameObject::Find("a"), nullptr);
    EXPECT_NE(GameObject::Find("b"), nullptr);
}
