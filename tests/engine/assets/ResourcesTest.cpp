/*
 * Loads prefabs, text files and scenes from content written by the tests, then checks the objects
 * built from them and the messages logged. The Holder component has a field for several kinds of
 * value a file can set, so one prefab exercises numbers, enums, colours, lists and references
 * together. The fixture writes a small chain, with knight built on base_unit and base_unit
 * referring to arrow, which the tests load, instantiate, unload or place in a scene. Registration
 * comes before loading, since the files name types and enum values as text.
 */
#include <filesystem>

#include "engine/assets/Fields.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneManager.h"
#include "engine/routine/Routine.h"
#include "engine/testing/Harness.h"
#include "gtest/gtest.h"

using namespace engine;

namespace {

enum class Kind { Infantry, Archer, Cavalry };

// A component with one field of each kind the files can set.
class Holder : public Behaviour {
public:
    // The 1.0 default matters: the broken prefab gives a string here, and the test expects this
    // value to remain.
    float speed = 1.0f;
    std::string label;
    // Set by a path below the prefab's own root, so an instance must point at its own copy of the
    // object.
    Ref<GameObject> target;
    Ref<Transform> body;
    // Points outside the prefab: at another asset in base_unit, and at an object under another
    // root in the scene test.
    Ref<GameObject> other;
    Color color = Color::white();
    Kind kind = Kind::Infantry;
    std::vector<Vector3> points;
    // Counts the calls of OnFieldsApplied. It is not declared as a field, so files cannot set it,
    // and the tests expect 1 on the template and on its instance.
    int applied = 0;

    static void DeclareFields(FieldTable& t) {
        t.Field("speed", &Holder::speed)
            .Field("label", &Holder::label)
            .Field("target", &Holder::target)
            .Field("body", &Holder::body)
            .Field("other", &Holder::other)
            .Field("color", &Holder::color)
            .Field("kind", &Holder::kind)
            .Field("points", &Holder::points);
    }
    void OnFieldsApplied() override { ++applied; }
};

class Resources_ : public ::testing::Test {
protected:
    void SetUp() override {
        // The names must be known before a prefab is loaded, because "kind" is written in the
        // files as text.
        EnumNames<Kind>::Set({{"Infantry", Kind::Infantry}, {"Archer", Kind::Archer}, {"Cavalry", Kind::Cavalry}});
        ComponentRegistry::Global().Register<Holder>();
        t.WriteContent("Resources/Prefabs/arrow.json", R"({"components": []})");
        // The values differ from Holder's defaults, so a field that was never applied shows up as
        // a wrong value. The object reference in "other" uses the {"asset": ...} form, while
        // "target" and "body" are plain paths inside the prefab.
        t.WriteContent("Resources/Prefabs/base_unit.json", R"({
            "name": "unit", "tag": "Knight", "layer": "Ground",
            "components": [{"type": "Holder", "speed": 2.5, "label": "base", "target": "Body/Head",
                            "body": "Body", "color": "#FF000080", "kind": "Archer",
                            "points": [[0, 0, 0], [1, 2, 3]], "other": {"asset": "Prefabs/arrow"}}],
            "children": [{"name": "Body", "position": [0, 1, 0], "children": [{"name": "Head"}]}]
        })");
        // Overrides one field of the same component, adds a scale to the existing child "Body" and
        // brings in a new child. Whatever it leaves out should come from the base.
        t.WriteContent("Resources/Prefabs/knight.json", R"({
            "base": "Prefabs/base_unit",
            "components": [{"type": "Holder", "speed": 4}],
            "children": [{"name": "Body", "scale": [2, 2, 2]}, {"name": "Shield", "active": false}]
        })");
    }
    engine::testing::TestEngine t;
};

}  // namespace

TEST_F(Resources_, VariantOverridesItsBaseAndKeepsTheRest) {
    auto knight = Resources::LoadPrefab("Prefabs/knight");
    ASSERT_TRUE(knight);
    GameObject* root = knight->root();
    // The knight file gives no name. The root is called after the asset, not "unit" as in the
    // base.
    EXPECT_EQ(root->name(), "knight");
    EXPECT_EQ(root->tag(), "Knight");
    EXPECT_EQ(root->layer(), LayerMask::Ground);
    auto* h = root->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_FLOAT_EQ(h->speed, 4.0f);
    EXPECT_EQ(h->label, "base");
    EXPECT_EQ(h->kind, Kind::Archer);
    // The last pair of "#FF000080" is the alpha: 0x80 is 128, so 128 / 255.
    EXPECT_TRUE(h->color == Color(1, 0, 0, 128 / 255.0f));
    ASSERT_EQ(h->points.size(), 2u);
    EXPECT_TRUE(h->points[1] == Vector3(1, 2, 3));
    // Two files supplied fields, but the callback runs once, after they have been merged.
    EXPECT_EQ(h->applied, 1);
    Transform* body = root->transform()->Find("Body");
    ASSERT_NE(body, nullptr);
    // Children are matched by name: this "Body" has its position from the base and its scale from
    // the variant, rather than there being two of them.
    EXPECT_TRUE(body->localPosition() == Vector3(0, 1, 0));
    EXPECT_TRUE(body->localScale() == Vector3(2, 2, 2));
    EXPECT_EQ(h->target.get(), root->transform()->Find("Body/Head")->gameObject());
    EXPECT_EQ(h->body.get(), body);
    ASSERT_NE(root->transform()->Find("Shield"), nullptr);
    EXPECT_FALSE(root->transform()->Find("Shield")->gameObject()->activeSelf());
    // A prefab is a template: no lifecycle, not in any loaded scene.
    EXPECT_FALSE(root->activeInHierarchy());
    EXPECT_EQ(GameObject::Find("knight"), nullptr);
}

TEST_F(Resources_, InstancesRemapInnerReferencesAndKeepAssetOnes) {
    auto knight = Resources::LoadPrefab("Prefabs/knight");
    GameObject* a = Instantiate(knight, Vector3(5, 0, 0), Quaternion::identity());
    GameObject* b = Instantiate(knight);
    auto* ha = a->GetComponent<Holder>();
    // The copy must refer to its own "Head". If the reference were copied as it is, both instances
    // would point into the template, and the next check would fail.
    EXPECT_EQ(ha->target.get(), a->transform()->Find("Body/Head")->gameObject());
    EXPECT_NE(ha->target.get(), b->GetComponent<Holder>()->target.get());
    // The arrow lies outside the copied tree, so the reference still names the arrow template's
    // root itself.
    EXPECT_EQ(ha->other.get(), Resources::LoadPrefab("Prefabs/arrow")->root());
    EXPECT_FLOAT_EQ(ha->speed, 4.0f);
    EXPECT_EQ(ha->applied, 1);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->name(), "knight(Clone)");
    EXPECT_TRUE(a->transform()->position() == Vector3(5, 0, 0));
    // Placement under a parent: local by default, world when asked.
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->set_position({10, 0, 0});
    // The source sits at (5, 0, 0) and the parent at (10, 0, 0). By default the 5 is kept as a
    // local position; with true the world position is kept instead.
    GameObject* local = Instantiate(a, parent->transform());
    EXPECT_TRUE(local->transform()->localPosition() == Vector3(5, 0, 0));
    GameObject* world = Instantiate(a, parent->transform(), true);
    EXPECT_TRUE(world->transform()->position() == Vector3(5, 0, 0));
    // A component copy returns the copy's component.
    Holder* copy = Instantiate(ha);
    EXPECT_NE(copy, ha);
    // The source was itself a clone, so the suffix is added a second time.
    EXPECT_EQ(copy->gameObject()->name(), "knight(Clone)(Clone)");
}

TEST_F(Resources_, BrokenContentIsLoggedWithFileAndPath) {
    t.WriteContent("Resources/Prefabs/bad.json", R"({
        "components": [{"type": "Holder", "colr": 1, "target": "Body/Nope", "speed": "fast"},
                       {"type": "NoSuchComponent"}],
        "children": [{"name": "Body", "layer": "NoSuchLayer"}],
        "extra": 1
    })");
    // The two bases name each other, so following them never ends by itself. Loading must stop at
    // a nesting limit, log it and still return a prefab.
    t.WriteContent("Resources/Prefabs/loop_a.json", R"({"base": "Prefabs/loop_b"})");
    t.WriteContent("Resources/Prefabs/loop_b.json", R"({"base": "Prefabs/loop_a"})");
    t.WriteContent("Resources/Prefabs/notjson.json", "{ nope");
    auto bad = Resources::LoadPrefab("Prefabs/bad");
    ASSERT_TRUE(bad);  // built as far as it goes
    // A message carries the asset path, then the object's path in the prefab, then the problem.
    // The faults are independent, and one must not hide another.
    const char* expected[] = {"Prefabs/bad: bad Holder: unknown field 'colr'",
                              "Prefabs/bad: bad Holder: missing reference 'Body/Nope'",
                              "Prefabs/bad: bad Holder: expected a number, got string",
                              "Prefabs/bad: bad: unknown component type 'NoSuchComponent'",
                              "Prefabs/bad: bad/Body: unknown layer \"NoSuchLayer\"",
                              "Prefabs/bad: bad: unknown key 'extra'"};
    for (const char* line : expected) EXPECT_TRUE(t.log().Contains(LogLevel::Error, line)) << line;
    EXPECT_FLOAT_EQ(bad->root()->GetComponent<Holder>()->speed, 1.0f);  // default kept

    EXPECT_TRUE(Resources::LoadPrefab("Prefabs/loop_a"));
    EXPECT_TRUE(t.log().Contains("nest deeper"));
    // Unlike a bad field or a base loop, text that cannot be parsed leaves nothing to build, so
    // the result is empty.
    EXPECT_FALSE(Resources::LoadPrefab("Prefabs/notjson"));
    EXPECT_TRUE(t.log().Contains("Prefabs/notjson: not valid JSON"));
    EXPECT_FALSE(Resources::LoadPrefab("Prefabs/missing"));
    EXPECT_TRUE(t.log().Contains("nothing to load at 'Prefabs/missing'"));
}

TEST_F(Resources_, PathsThatLeaveTheResourcesFolderAreRefused) {
    t.WriteContent("secret.txt", "do not read");
    t.WriteContent("Resources/Texts/ok.txt", "fine");
    // The link's own path lies inside Resources, but its target does not, so checking the path
    // text alone would let it through.
    std::filesystem::create_symlink(t.contentDir() / "secret.txt", t.contentDir() / "Resources/Texts/link.txt");
    // Loading the plain path first shows that the file is there. The refusals of "Texts/./ok" and
    // "Texts\\ok" are then about how the path is written, not about a missing file.
    ASSERT_TRUE(Resources::Load<TextAsset>("Texts/ok"));
    EXPECT_EQ(Resources::Load<TextAsset>("Texts/ok")->text, "fine");
    const char* refused[] = {"../secret", "Texts/../../secret", "/etc/passwd", "Texts/./ok", "Texts\\ok", "Texts/link"};
    for (const char* path : refused) {
        // Cleared on each pass, or the message for an earlier path would satisfy the check for
        // this one.
        t.log().Clear();
        EXPECT_FALSE(Resources::Load<TextAsset>(path)) << path;
        EXPECT_TRUE(t.log().Contains(LogLevel::Error, "refused path")) << path;
    }
}

TEST_F(Resources_, CacheAsyncLoadAndUnload) {
    auto first = Resources::LoadPrefab("Prefabs/arrow");
    EXPECT_EQ(first, Resources::LoadPrefab("Prefabs/arrow"));  // parsed once
    auto knight = Resources::LoadPrefab("Prefabs/knight");
    GameObject* live = Instantiate(knight);
    // The handles must be dropped first, since an asset still held by a shared pointer counts as
    // used.
    first.reset();
    knight.reset();
    // The knight template is unused now (instances copy fields, they do not hold it) and the
    // arrow is held only through the knight template's field, so both go.
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 2);
    // The base file was read to build the knight, yet two removals empty the cache, so it had no
    // entry of its own.
    EXPECT_EQ(t.engine().resources().cachedCount(), 0u);
    EXPECT_TRUE(live->GetComponent<Holder>()->other == nullptr);  // the template it named is gone

    // The same path that gave a prefab above now gives the raw text, because the requested type
    // decides how the file is read. The request must not be complete before the engine has
    // stepped.
    auto request = Resources::LoadAsync<TextAsset>("Prefabs/arrow");
    EXPECT_FALSE(request->isDone());
    t.Step();
    ASSERT_TRUE(request->isDone());
    ASSERT_TRUE(request->As<TextAsset>());
    EXPECT_EQ(request->As<TextAsset>()->text, R"({"components": []})");
}

TEST_F(Resources_, ScenesPlacePrefabInstancesAndReferenceAcrossRoots) {
    // The hero refers to "Camp/Gate", which belongs to a root listed after it, so the reference
    // can only be resolved once the later root exists. The scene overrides the label, while the
    // speed of 4 still comes from the knight prefab.
    t.WriteContent("Scenes/Field.json", R"({
        "settings": {"fog": true},
        "roots": [
            {"prefab": "Prefabs/knight", "name": "hero", "position": [1, 0, 0],
             "components": [{"type": "Holder", "label": "hero", "other": "Camp/Gate"}]},
            {"name": "Camp", "children": [{"name": "Gate"}]}
        ]})");
    Scene& scene = t.LoadScene("Field");
    EXPECT_EQ(scene.name(), "Field");
    EXPECT_TRUE(scene.settings()["fog"].get<bool>());
    GameObject* hero = GameObject::Find("hero");
    ASSERT_NE(hero, nullptr);
    auto* h = hero->GetComponent<Holder>();
    EXPECT_EQ(h->label, "hero");
    EXPECT_FLOAT_EQ(h->speed, 4.0f);
    EXPECT_EQ(h->other.get(), GameObject::Find("Camp/Gate"));
    // An inner reference of the placed prefab must lead to this instance's head, not to the
    // template's.
    EXPECT_EQ(h->target.get(), GameObject::Find("hero/Body/Head"));
    EXPECT_TRUE(hero->transform()->position() == Vector3(1, 0, 0));
}
