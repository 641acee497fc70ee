/*
 * Checks materials in three settings: parameters set from code, materials read from JSON, and
 * materials shared between renderers. Each test creates its own engine, which collects the log and
 * holds the resource files, and these are written before anything loads them. Bad input is logged
 * and skipped while the rest stays usable. A change to a shared material shows on the renderers
 * that use it, until one of them asks for a copy of its own.
 */
#include <string>

#include "engine/assets/Instantiate.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/testing/Harness.h"
#include "gtest/gtest.h"

using namespace engine;

namespace {

TEST(MaterialParameters, SetGetHasByNameAndId) {
    engine::testing::TestEngine t;
    Material m(Shader::kVertexColor);
    m.set_name("unit");
    EXPECT_EQ(m.shader(), "Vertx");
    EXPECT_EQ(m.color(), Color::white());
    EXPECT_TRUE(m.HasProperty("_Color"));

    m.SetFloat("_Center", 0.4f);
    // An id and its name reach the same parameter: _R is written by id here and read back by name
    // below.
    const int r = Shader::PropertyToID("_R");
    EXPECT_EQ(r, Shader::PropertyToID("_R"));
    EXPECT_EQ(Shader::IDToName(r), "_R");
    m.SetFloat(r, 1.5f);
    m.SetVector("_LightDir", {0.2f, -1, 0.3f, 0.5f});
    m.SetColor("_ShadowColor", Color(0, 0, 0, 0.4f));
    m.set_color(Color::red());
    EXPECT_FLOAT_EQ(m.GetFloat("_Center"), 0.4f);
    EXPECT_FLOAT_EQ(m.GetFloat("_R"), 1.5f);
    EXPECT_TRUE(m.GetVector("_LightDir") == Vector4(0.2f, -1, 0.3f, 0.5f));
    EXPECT_EQ(m.GetColor("_ShadowColor"), Color(0, 0, 0, 0.4f));
    EXPECT_EQ(m.GetColor("_Color"), Color::red());

    EXPECT_FALSE(m.HasProperty("_GroundHeight"));
    // Reading a parameter that was never set gives zero and a warning that names the material; it
    // is not a failure.
    EXPECT_FLOAT_EQ(m.GetFloat("_GroundHeight"), 0.0f);
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "'unit' has no float parameter '_GroundHeight'"));

    auto copy = m.Clone();
    copy->SetFloat("_R", 9.0f);
    EXPECT_FLOAT_EQ(m.GetFloat("_R"), 1.5f);
    EXPECT_EQ(copy->name(), "unit (Instance)");

    // An unknown name does not keep the previous shader: the material changes from Vertx to Lit.
    m.set_shader("Sparkle");
    EXPECT_EQ(m.shader(), "Lit");
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "unknown shader 'Sparkle'"));
}

TEST(MaterialFiles, LoadedWithBrokenValuesLoggedAndSkipped) {
    engine::testing::TestEngine t;
    t.WriteContent("Resources/Materials/Vertx.json", R"({"shader": "Vertx", "renderQueue": 3000})");
    // Floats, vectors and colors each hold one good and one bad entry, so the test can tell that a
    // bad entry costs just itself.
    t.WriteContent("Resources/Materials/Soldier.json", R"({"shader": "Lit", "color": "#FF8000",
        "mainTexture": "Textures/soldier",
        "floats": {"_Center": 0.5, "_R": "wide"},
        "vectors": {"_LightDir": [0, 1, 0, 2], "_Bad": [1, 2]},
        "colors": {"_ShadowColor": [0, 0, 0, 0.5], "_Tint": "#GG0000"},
        "gloss": 1})");
    t.WriteContent("Resources/Materials/Broken.json", R"({"shader": )");

    auto m = Resources::Load<Material>("Materials/Soldier");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->name(), "Soldier");
    // The hex pair 80 is 128, hence 128/255 for green; with no alpha pair given, alpha is 1.
    EXPECT_EQ(m->color(), Color(1, 128.0f / 255, 0, 1));
    EXPECT_EQ(m->mainTexture, "Textures/soldier");
    // The file names no queue, so the default applies.
    EXPECT_EQ(m->renderQueue, Material::kGeometryQueue);
    EXPECT_FLOAT_EQ(m->GetFloat("_Center"), 0.5f);
    EXPECT_TRUE(m->GetVector("_LightDir") == Vector4(0, 1, 0, 2));
    EXPECT_EQ(m->GetColor("_ShadowColor"), Color(0, 0, 0, 0.5f));
    for (const char* broken : {"_R", "_Bad", "_Tint"}) EXPECT_FALSE(m->HasProperty(broken)) << broken;
    for (const char* part : {"Materials/Soldier: floats._R", "Materials/Soldier: vectors._Bad",
                             "Materials/Soldier: colors._Tint", "Materials/Soldier: gloss"})
        EXPECT_TRUE(t.log().Contains(LogLevel::Error, part)) << part;

    EXPECT_EQ(Resources::Load<Material>("Materials/Vertx")->renderQueue, 3000);
    // A file that cannot be parsed gives no material at all, unlike one with single bad values.
    EXPECT_EQ(Resources::Load<Material>("Materials/Broken"), nullptr);
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "Materials/Broken: not valid JSON"));
}

TEST(RendererMaterials, SharedChangesAllOwnCopyChangesOne) {
    engine::testing::TestEngine t;
    t.WriteContent("Resources/Materials/Ground.json", R"({"floats": {"_GroundHeight": 0}})");
    t.WriteContent("Resources/Soldier.json", R"({"components": [{"type": "MeshFilter", "primitive": "Capsule"},
        {"type": "MeshRenderer", "materials": ["Materials/Ground"]}]})");
    auto prefab = Resources::LoadPrefab("Soldier");
    auto* a = Instantiate(prefab)->GetComponent<MeshRenderer>();
    auto* b = Instantiate(prefab)->GetComponent<MeshRenderer>();
    ASSERT_TRUE(a->sharedMaterial());
    EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());

    // Set before the copy below is made, so that the copy has a changed value to carry over.
    a->sharedMaterial()->SetFloat("_GroundHeight", 2.0f);  // the runner's planar shadows
    EXPECT_FLOAT_EQ(b->sharedMaterial()->GetFloat("_GroundHeight"), 2.0f);

    // The first call to material() makes the copy and puts it in place of the shared one, so a's
    // sharedMaterial() returns the copy from then on while b keeps the original.
    a->material()->SetFloat("_R", 0.7f);  // a unit's own parameters
    EXPECT_NE(a->sharedMaterial(), b->sharedMaterial());
    EXPECT_EQ(a->material(), a->sharedMaterial()) << "one copy per renderer";
    EXPECT_FALSE(b->sharedMaterial()->HasProperty("_R"));
    EXPECT_FLOAT_EQ(a->material()->GetFloat("_GroundHeight"), 2.0f);

    GameObject* cube = CreatePrimitive(PrimitiveType::Cube);
    EXPECT_EQ(cube->name(), "Cube");
    // This and the mesh check compare identity, not content: primitives use the common material
    // and mesh instead of making their own.
    EXPECT_EQ(cube->GetComponent<MeshRenderer>()->sharedMaterial(), Material::Default());
    EXPECT_EQ(cube->GetComponent<MeshFilter>()->sharedMesh(), PrimitiveMeshes::Get(PrimitiveType::Cube));
}

}  // namespace
