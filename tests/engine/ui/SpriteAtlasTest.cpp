/*
 * Writes small sprite atlases into the test content, each a JSON index beside a PNG of the same
 * name, and checks what Resources::Load makes of them. A shared image and a shared index, part
 * good and part broken, go through Write, which has to run before the load that reads the files.
 * The later tests check atlases that cannot be used at all, and Image components whose sprite is
 * named by a string in a prefab. The define has to stand before the stb include, since it makes
 * that header supply the function bodies as well as the declarations.
 */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"
#include "gmock/gmock.h"
#include "nlohmann/json.hpp"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using ::testing::ElementsAre;
using zorby_test::UiTest;

namespace {

// A 4 x 2 PNG: the top row red, green, blue, white; the bottom row black.
std::string TinyPng() {
    // Four bytes per pixel in RGBA order, top row first, so 4 x 2 pixels take 32 bytes.
    std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255,
                               0,   0, 0, 255, 0, 0,   0, 255, 0, 0, 0,   255, 0,   0,   0,   255};
    std::string out;
    // stb hands the encoded bytes to a plain C callback, so the lambda captures nothing and gets
    // the string through the context pointer. It appends, because the data may come in several
    // pieces. The last argument is the length of a row in bytes.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size);
        },
        &out, 4, 2, 4, px.data(), 4 * 4);
    return out;
}

// Two entries are usable. "head_knight" just fits, as 1 + 3 = 4 is the texture's width, while
// "huge" would reach 2 + 8 = 10. The second "red" has a different rect, so a test can tell which
// of the two was kept.
const char* kIndex = R"({"sprites": [
    {"name": "red", "rect": [0, 0, 1, 1]},
    {"name": "head_knight", "rect": [1, 0, 3, 2], "pivot": [0.5, 0], "border": [1, 0, 1, 0]},
    {"name": "huge", "rect": [2, 0, 8, 2]},
    {"rect": [0, 0, 1, 1]},
    {"name": "red", "rect": [3, 1, 1, 1]}
]})";

class SpriteAtlasTest : public UiTest {
protected:
    void Write(const std::string& name, const std::string& index, const std::string& png) {
        // Index and texture are paired by name alone. An empty png writes no texture file, which
        // is how a missing texture is set up.
        t.WriteContent("Resources/" + name + ".json", index);
        if (!png.empty()) t.WriteContent("Resources/" + name + ".png", png);
    }
};

}  // namespace

TEST_F(SpriteAtlasTest, LoadsSpritesAndPixels) {
    Write("ArmyIconAtlas", kIndex, TinyPng());
    auto atlas = Resources::Load<SpriteAtlas>("ArmyIconAtlas");
    ASSERT_NE(atlas, nullptr);
    // ElementsAre checks order too: the usable sprites come in the order of the index.
    EXPECT_THAT(atlas->spriteNames(), ElementsAre("red", "head_knight"));
    const Texture2D& tex = *atlas->texture();
    EXPECT_EQ(tex.width, 4);
    EXPECT_EQ(tex.height, 2);
    // Row 0 is the top row of the image: red is at (0, 0) and black at (3, 1).
    EXPECT_EQ(tex.GetPixel(0, 0), Color32(255, 0, 0, 255));
    EXPECT_EQ(tex.GetPixel(2, 0), Color32(0, 0, 255, 255));
    EXPECT_EQ(tex.GetPixel(3, 1), Color32(0, 0, 0, 255));

    auto knight = atlas->GetSprite("head_knight");
    ASSERT_NE(knight, nullptr);
    EXPECT_EQ(knight->rect, Rect(1, 0, 3, 2));
    EXPECT_EQ(knight->pivot, Vector2(0.5f, 0));
    EXPECT_EQ(knight->border, Vector4(1, 0, 1, 0));
    // The pointers are compared: a sprite shares the atlas's texture and holds no copy of it.
    EXPECT_EQ(knight->texture.get(), atlas->texture().get());
    EXPECT_EQ(knight->path(), "ArmyIconAtlas/head_knight");
    // The first of two entries with one name wins; broken entries are named in the log.
    EXPECT_EQ(atlas->GetSprite("red")->rect, Rect(0, 0, 1, 1));
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "'huge') rect lies outside"));
    // Entries are counted from zero, so the fourth one is #3.
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "sprite #3 has no name"));
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "'red' is listed twice"));

    EXPECT_EQ(atlas->GetSprite("head_archer"), nullptr);
    EXPECT_TRUE(t.log().Contains(LogLevel::Error,
                                 "sprite atlas 'ArmyIconAtlas' has no sprite 'head_archer'"));
}

TEST_F(SpriteAtlasTest, UnusableAtlasesLoadAsNothing) {
    struct Case {
        const char* name;
        std::string index, png;
        const char* logged;
    };
    // Each case breaks one thing and keeps the rest valid, so the logged text shows which check
    // stopped the load. Each also has its own name, so no case finds files written by another.
    const Case cases[] = {
        {"NoTexture", kIndex, "", "its texture NoTexture.png is missing"},
        {"BadTexture", kIndex, "not a png at all", "the texture does not decode"},
        {"BadIndex", "{\"sprites\": [", TinyPng(), "not valid JSON"},
        {"NoList", "{\"frames\": {}}", TinyPng(), "needs a \"sprites\" list"},
    };
    for (const Case& c : cases) {
        Write(c.name, c.index, c.png);
        EXPECT_EQ(Resources::Load<SpriteAtlas>(c.name), nullptr) << c.name;
        EXPECT_TRUE(t.log().Contains(LogLevel::Error, c.logged)) << c.name;
    }
}

TEST_F(SpriteAtlasTest, ImagesNameTheirSpriteInFiles) {
    Write("ArmyIconAtlas", kIndex, TinyPng());
    // The root names a good sprite and each child fails in its own way: a sprite the atlas lacks,
    // an atlas that does not exist, and a name without a slash. None of them keeps the prefab from
    // being instantiated.
    t.WriteContent("Resources/Prefabs/UI/Card.json", R"({"components": [
        {"type": "Image", "sprite": "ArmyIconAtlas/head_knight", "material": "Grey"}],
      "children": [
        {"name": "Missing", "components": [{"type": "Image", "sprite": "ArmyIconAtlas/head_archer"}]},
        {"name": "NoAtlas", "components": [{"type": "Image", "sprite": "Nowhere/x"}]},
        {"name": "Malformed", "components": [{"type": "Image", "sprite": "justaname"}]}]})");
    Canvas* canvas = MakeCanvas();
    GameObject* card = Instantiate(Resources::LoadPrefab("Prefabs/UI/Card"), canvas->transform());
    ASSERT_NE(card, nullptr);
    auto* image = card->GetComponent<Image>();
    ASSERT_NE(image->sprite, nullptr);
    EXPECT_EQ(image->sprite->name, "head_knight");
    EXPECT_TRUE(image->isGrey());
    image->SetNativeSize();
    // The native size is that of the sprite's rect, 3 x 2, not of the whole 4 x 2 texture.
    EXPECT_EQ(image->rectTransform()->rect().size(), Vector2(3, 2));
    EXPECT_EQ(card->transform()->Find("Missing")->gameObject()->GetComponent<Image>()->sprite,
              nullptr);
    EXPECT_TRUE(t.log().Contains(LogLevel::Error,
                                 "sprite atlas 'ArmyIconAtlas' has no sprite 'head_archer'"));
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "missing sprite atlas 'Nowhere'"));
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "a sprite is written \"<atlas>/<sprite>\""));
    // The copy names the sprite the way it was read.
    const FieldInfo* field = image->type()->FindField("sprite");
    ASSERT_NE(field, nullptr);
    // Writing the field gives back the string form, atlas and sprite joined by a slash, and not
    // the texture or the rect.
    EXPECT_EQ(field->write(*image), "ArmyIconAtlas/head_knight");
}
