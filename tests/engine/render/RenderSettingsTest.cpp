/*
 * Loads small JSON scenes one after another and checks what the static RenderSettings report after
 * each load. Values set at run time last until the next load, which starts again from the scene
 * file and fills gaps from the defaults. The order of loads matters, because several checks rely
 * on what the previous scene left behind.
 */
#include "engine/render/RenderSettings.h"
#include "engine/testing/Harness.h"
#include "gtest/gtest.h"

using namespace engine;

namespace {

TEST(RenderSettingsScenes, ReadPerSceneChangedAtRunTime) {
    engine::testing::TestEngine t;
    t.WriteContent("Scenes/Runner.json", R"({"settings": {"fog": true, "fogColor": "#A0C8E6", "fogMode": "Linear",
        "fogDensity": 0.03, "fogStartDistance": 12, "fogEndDistance": 90, "ambientLight": [0.4, 0.4, 0.5],
        "navigation": {"agentRadius": 0.5}}, "roots": []})");
    // One value of the wrong type and one unknown mode name: each is logged with its scene and
    // key, and the default is used in its place.
    t.WriteContent("Scenes/Camp.json", R"({"settings": {"fogDensity": "thick", "fogMode": "Foggy"}, "roots": []})");
    t.WriteContent("Scenes/Menu.json", R"({"roots": []})");

    t.LoadScene("Runner");
    EXPECT_TRUE(RenderSettings::fog());
    EXPECT_EQ(RenderSettings::fogMode(), FogMode::Linear);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.03f);
    EXPECT_FLOAT_EQ(RenderSettings::fogStartDistance(), 12.0f);
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance(), 90.0f);
    EXPECT_EQ(RenderSettings::fogColor(), Color(160 / 255.0f, 200 / 255.0f, 230 / 255.0f));
    EXPECT_EQ(RenderSettings::ambientLight(), Color(0.4f, 0.4f, 0.5f));
    EXPECT_EQ(t.log().Count(LogLevel::Error), 0) << "other services' keys are not errors";

    // The finish fades the fog out and switches it off.
    RenderSettings::set_fogDensity(0.01f);
    RenderSettings::set_fog(false);
    EXPECT_FALSE(RenderSettings::fog());
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.01f);

    t.LoadScene("Camp");
    SceneRenderSettings defaults;
    EXPECT_FALSE(RenderSettings::fog());
    // Runner's 0.03 and the 0.01 set by hand must both be gone.
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), defaults.fogDensity);
    EXPECT_EQ(RenderSettings::fogMode(), defaults.fogMode);
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "Scenes/Camp.json: settings.fogDensity"));
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "Scenes/Camp.json: settings.fogMode"));

    t.LoadScene("Runner");  // a fresh load reads the file again
    EXPECT_TRUE(RenderSettings::fog());
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.03f);
    t.LoadScene("Menu");
    // Runner had just turned fog on, so this shows that a scene without settings clears it.
    EXPECT_FALSE(RenderSettings::fog());
}

}  // namespace
