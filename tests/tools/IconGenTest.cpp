/*
 * Checks the icon generator both as whole runs, whose PNG and JSON are read back, and through its
 * parts: CSV reading, sprite planning, atlas layout, style lookup and the canvas. The Atlas
 * fixture runs the generator once into a temporary directory and keeps the parsed index and the
 * decoded pixels in static members that its tests share. Its first test asserts that the run, the
 * index and the picture are usable, while the others index into them directly. Tests outside the
 * fixture bring their own inputs.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/testing/Harness.h"
#include "gtest/gtest.h"
#include "nlohmann/json.hpp"
#include "tests/tools/ToolTestSupport.h"
#include "tools/common/ToolIo.h"
#include "tools/icongen/Canvas.h"
#include "tools/icongen/IconGen.h"
#include "tools/icongen/KindStyle.h"
#include "tools/icongen/SkillStyle.h"

// Decoding only, and static so that it cannot clash with the copy the UI module compiles.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

using namespace zorby::tools;
using engine::LogCapture;
using engine::LogLevel;
using engine::testing::TempDir;
using zorby_test::kToolsDir;
using zorby_test::ReadBytes;

namespace {

const std::filesystem::path kIconList = kToolsDir / "icongen" / "icons.txt";

// A soldier table as another tool writes it: byte-order mark, CRLF, a quoted field with a
// comma, a kind we have no picture for and a row without an icon.
constexpr char kSoldierTable[] =
    "\xEF\xBB\xBFID,SoldierName,Icon,QualityLv\r\n"
    "1,\"Knight, the first\",knight_01,1\r\n"
    "2,Archer,archer_02,2\r\n"
    "3,Dwarf,dwarf_03,3\r\n"
    "4,Nobody,,1\r\n";

// Skills with keywords, two without (the generic picture), one listed twice and one without
// an icon.
constexpr char kSkillTable[] =
    "ID,SkillName,SkillIcon,SkillDesc\n"
    "1,Rain,skill_arrow_rain,\"Arrows, many\"\n"
    "2,Nova,skill_frost_nova,Cold\n"
    "3,Blaze,skill_whirlwind_fire,Hot\n"
    "4,Mystery,skill_mystery,?\n"
    "5,Coin,skill_lucky_coin,?\n"
    "6,Rain again,skill_arrow_rain,\n"
    "7,Passive,,\n";
// The distinct, non-empty icons of kSkillTable. Keep the two in step: the Atlas suite looks up
// each of these names in the finished index.
const std::vector<std::string> kSkillIcons = {"skill_arrow_rain", "skill_frost_nova",
                                              "skill_whirlwind_fire", "skill_mystery",
                                              "skill_lucky_coin"};

// Decoded pixels, four bytes each, row after row from the top. Pixel (x, y) starts at byte (y *
// width + x) * 4, so (2, 1) in an image 256 wide starts at 1032 and has its alpha at 1035.
// Coordinates must lie inside the image, as the accessors do not check them.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    uint8_t Alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
    // Points into rgba, so it is valid only while that vector is left alone. Pixels of a row are
    // contiguous, which lets Picture copy 128 of them from one pointer.
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// The last argument of the load call asks for four channels whatever the PNG holds, so the factor
// 4 used for sizes and offsets always fits. When decoding fails, rgba stays empty, and callers
// tell failure by that.
Image Decode(const std::string& png) {
    Image image;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()),
                                            static_cast<int>(png.size()), &image.width,
                                            &image.height, &channels, 4);
    if (pixels) {
        image.rgba.assign(pixels, pixels + static_cast<size_t>(image.width) * image.height * 4);
        stbi_image_free(pixels);
    }
    return image;
}

// v & (v - 1) clears the lowest set bit, so only a power of two leaves zero: 512 & 511 is 0, but
// 384 & 383 is 256. Zero would pass that test too, hence the check for v > 0.
bool IsPowerOfTwo(int v) {
    return v > 0 && (v & (v - 1)) == 0;
}

// One atlas for the whole suite: drawing it is the slow part.
class Atlas : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. It asserts nothing itself: the outcome is left
    // in status, index and image for the tests to judge.
    static void SetUpTestSuite() {
        dir = new TempDir;
        const auto table = dir->path() / "KnightArmyDefine.csv";
        const auto skills = dir->path() / "ArmySkillDefine.csv";
        WriteFile(table, kSoldierTable);
        WriteFile(skills, kSkillTable);
        status = RunIconGen({kIconList, table, skills}, dir->path() / "content");
        const auto resources = dir->path() / "content" / "Resources";
        // With exceptions turned off, bad JSON gives a discarded value instead of throwing out of
        // the set-up, and the first test checks for it.
        index = nlohmann::json::parse(ReadBytes(resources / "ArmyIconAtlas.json"), nullptr, false);
        image = Decode(ReadBytes(resources / "ArmyIconAtlas.png"));
    }
    static void TearDownTestSuite() { delete dir; }

    // A set drops repeated names, so comparing its size with the length of the sprite array shows
    // whether a name occurs twice.
    static std::set<std::string> Names() {
        std::set<std::string> names;
        for (const auto& s : index["sprites"]) names.insert(s["name"].get<std::string>());
        return names;
    }
    // Returns a reference into index, or to a null value when no sprite has the name, so callers
    // can test is_null(). The null value is static because the reference outlives the call.
    static const nlohmann::json& Sprite(const std::string& name) {
        for (const auto& s : index["sprites"])
            if (s["name"] == name) return s;
        static const nlohmann::json none;
        return none;
    }

    // The RGBA bytes of a sprite's rect.
    static std::vector<uint8_t> Picture(const nlohmann::json& sprite) {
        // Sprite rows lie a whole atlas width apart, so they are copied one at a time into a
        // packed block of 128 * 128 * 4 = 65536 bytes. Two sprites can then be compared with ==
        // wherever they sit in the atlas.
        std::vector<uint8_t> picture;
        for (int y = 0; y < 128; ++y) {
            const uint8_t* row = image.At(sprite["x"], sprite["y"].get<int>() + y);
            picture.insert(picture.end(), row, row + 128 * 4);
        }
        return picture;
    }

    static inline TempDir* dir = nullptr;
    // Starts at a value other than 0, so a run that never happened cannot pass for a successful
    // one.
    static inline int status = -1;
    static inline nlohmann::json index;
    static inline Image image;
};

// The index is compared with the size of the decoded PNG, so the two output files are checked
// against each other and not only against fixed values.
TEST_F(Atlas, IndexDescribesTheDecodedTexture) {
    ASSERT_EQ(status, 0);
    ASSERT_FALSE(index.is_discarded());
    ASSERT_FALSE(image.rgba.empty()) << "the PNG decodes";
    EXPECT_EQ(index["texture"], "ArmyIconAtlas.png");
    EXPECT_EQ(index["width"], image.width);
    EXPECT_EQ(index["height"], image.height);
    EXPECT_TRUE(IsPowerOfTwo(image.width) && IsPowerOfTwo(image.height));
}

TEST_F(Atlas, SpriteRectsLieInsideAndApart) {
    std::vector<std::array<int, 4>> rects;
    for (const auto& s : index["sprites"]) {
        SCOPED_TRACE(s.dump());
        const int x = s["x"], y = s["y"], w = s["w"], h = s["h"];
        EXPECT_EQ(w, 128);
        EXPECT_EQ(h, 128);
        EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= image.width && y + h <= image.height);
        EXPECT_EQ(s["pivot"], nlohmann::json::array({0.5, 0.5}));
        // Two rects overlap only when their spans overlap on both axes. The comparisons are strict
        // so that neighbours may touch: x = 128 against a rect at 0 that is 128 wide gives 128 <
        // 128, which is false. Comparing with the earlier rects covers each pair once.
        for (const auto& r : rects)
            EXPECT_FALSE(x < r[0] + r[2] && r[0] < x + w && y < r[1] + r[3] && r[1] < y + h)
                << "overlaps";
        rects.push_back({x, y, w, h});
    }
}

TEST_F(Atlas, HoldsEverySpriteTheGameAsksFor) {
    const auto names = Names();
    std::vector<std::string> icons = ReadIconList(ReadBytes(kIconList));
    // The icons of kSoldierTable, which reach the atlas through the table. The fourth row has no
    // icon and adds nothing here.
    icons.insert(icons.end(), {"knight_01", "archer_02", "dwarf_03"});
    std::vector<std::string> wanted = {"tip_icon_gold", "tip_icon_box", "tip_icon_grid"};
    for (const std::string& icon : icons) {
        // The kind is the text before the first underscore. "knight_01" gives "knight" and so asks
        // for knight_01, head_knight, head_kind_knight and tip_knight. A name without an
        // underscore is its own kind, since substr then takes all of it.
        const std::string kind = icon.substr(0, icon.find('_'));
        wanted.insert(wanted.end(), {icon, "head_" + kind, "head_kind_" + kind, "tip_" + kind});
    }
    wanted.insert(wanted.end(), kSkillIcons.begin(), kSkillIcons.end());
    for (const std::string& name : wanted) EXPECT_TRUE(names.count(name)) << name;
    EXPECT_EQ(names.size(), index["sprites"].size()) << "each name once";
}

TEST_F(Atlas, SpritesArePaddedDistinctPictures) {
    std::vector<std::vector<uint8_t>> pictures;
    for (const auto& s : index["sprites"]) {
        SCOPED_TRACE(s["name"].get<std::string>());
        const int x0 = s["x"], y0 = s["y"];
        int opaque = 0, border = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const uint8_t a = image.Alpha(x0 + x, y0 + y);
                // True in a frame kSpritePadding pixels wide along all four sides. Any alpha there
                // counts, because even a faint pixel could bleed into the neighbouring sprite when
                // the texture is filtered.
                const bool edge = x < kSpritePadding || y < kSpritePadding ||
                                  x >= 128 - kSpritePadding || y >= 128 - kSpritePadding;
                border += edge && a != 0;
                // Counts nearly solid pixels only, so soft edges do not add up to a picture. More
                // than 4096 of the 16384 must qualify.
                opaque += a > 200;
            }
        EXPECT_EQ(border, 0) << "the padding is transparent";
        EXPECT_GT(opaque, 128 * 128 / 4) << "a picture, not a blank";
        // Skills without a keyword share the generic picture on purpose (see below).
        if (s["name"] == "skill_lucky_coin") continue;
        // The skip comes after the pixel counts, so that sprite still has its padding and coverage
        // checked and is left out of the comparison only.
        std::vector<uint8_t> picture = Picture(s);
        for (const auto& other : pictures) EXPECT_NE(picture, other) << "two sprites look the same";
        pictures.push_back(std::move(picture));
    }
}

// Looks at finished pixels, which shows that the style chosen for a skill name really reaches the
// atlas. The null checks come first because Picture and the rim lookup read coordinates from the
// sprite.
TEST_F(Atlas, SkillBadgesFollowTheirKeywords) {
    for (const char* name : {"skill_mystery", "skill_lucky_coin", "skill_frost_nova",
                             "skill_whirlwind_fire"})
        ASSERT_FALSE(Sprite(name).is_null()) << name;
    EXPECT_EQ(Picture(Sprite("skill_mystery")), Picture(Sprite("skill_lucky_coin")))
        << "names without a keyword get the one generic picture";
    EXPECT_NE(Picture(Sprite("skill_mystery")), Picture(Sprite("skill_frost_nova")));
    // The badge rim, clear of the symbol: blue for frost, orange for fire.
    const auto rim = [](const nlohmann::json& s) {
        // The middle column, ten rows below the top of the sprite. The result points at R, G, B,
        // A, so index 0 is red and index 2 is blue.
        return image.At(s["x"].get<int>() + 64, s["y"].get<int>() + 10);
    };
    const uint8_t* frost = rim(Sprite("skill_frost_nova"));
    const uint8_t* fire = rim(Sprite("skill_whirlwind_fire"));
    // The bytes are promoted to int before 60 is added, so the sum cannot wrap round. The margin
    // demands a clear tint and leaves the exact shade open.
    EXPECT_GT(frost[2], frost[0] + 60);
    EXPECT_GT(fire[0], fire[2] + 60);
    EXPECT_GT(fire[0], 200);
}

TEST_F(Atlas, RectsCountFromTheTopLeft) {
    // A tip is a bubble with its pointer at the bottom: the top-left is bubble, the
    // bottom-left is not. Rows counted from the bottom would swap the two.
    const auto& tip = Sprite("tip_knight");
    ASSERT_FALSE(tip.is_null());
    const int x = tip["x"], y = tip["y"];
    // In a flipped picture row 14 would land on row 113, beside the row probed next, so the first
    // two results would trade places. The third probe, at the same height but in the middle
    // column, hits the pointer and shows that row 114 is not simply below the picture.
    EXPECT_GT(image.Alpha(x + 20, y + 14), 200);
    EXPECT_EQ(image.Alpha(x + 20, y + 114), 0);
    EXPECT_GT(image.Alpha(x + 64, y + 114), 200);
}

// Output that hung on anything besides the inputs, such as the time or an unstable order, would
// make the two trees differ. The empty path in the middle means that no soldier table is given.
TEST(IconGen, SameBytesEveryRun) {
    TempDir first, second, tables;
    const auto skills = tables.path() / "skills.csv";
    ASSERT_TRUE(WriteFile(skills, kSkillTable));
    ASSERT_EQ(RunIconGen({kIconList, {}, skills}, first.path()), 0);
    ASSERT_EQ(RunIconGen({kIconList, {}, skills}, second.path()), 0);
    zorby_test::ExpectSameTrees(first.path(), second.path());
}

TEST(IconGen, MissingInputsAreReportedAndTheRestIsDrawn) {
    TempDir dir;
    const auto table = dir.path() / "table.csv";
    ASSERT_TRUE(WriteFile(table, "ID,Icon\n1,mage_04\n"));
    LogCapture log;
    // A missing icon list makes the result 1, yet the atlas is still written from what could be
    // read. The one table row, mage_04, accounts for four of the names expected below; the three
    // fixed tips are there regardless of the input.
    EXPECT_EQ(RunIconGen({dir.path() / "no-such-list.txt", table, {}}, dir.path()), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no-such-list.txt"));
    const auto index =
        nlohmann::json::parse(ReadBytes(dir.path() / "Resources" / "ArmyIconAtlas.json"));
    std::set<std::string> names;
    for (const auto& s : index["sprites"]) names.insert(s["name"].get<std::string>());
    EXPECT_EQ(names, (std::set<std::string>{"tip_icon_gold", "tip_icon_box", "tip_icon_grid",
                                            "mage_04", "head_mage", "head_kind_mage", "tip_mage"}));
    // A table that does not exist yet is warned about and left out; the atlas is still made.
    for (const IconGenInputs& inputs :
         {IconGenInputs{kIconList, dir.path() / "later.csv", {}},
          IconGenInputs{kIconList, {}, dir.path() / "no-skills.csv"}}) {
        LogCapture missing;
        // An earlier run has left a PNG in this directory. It is removed first so that finding one
        // afterwards proves that this run wrote it.
        std::filesystem::remove(dir.path() / "Resources" / "ArmyIconAtlas.png");
        EXPECT_EQ(RunIconGen(inputs, dir.path()), 0);
        EXPECT_TRUE(missing.Contains(LogLevel::Warning, "no table at"));
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "Resources" / "ArmyIconAtlas.png"));
    }
}

// A warning is part of the result: cases that name one must log it, and the others must log none,
// so tolerated oddities such as short rows have to stay silent.
TEST(IconNames, CsvIconColumn) {
    struct Case {
        const char* csv;
        std::vector<std::string> icons;
        const char* warning;  // nullptr: none expected
    };
    // In order: a plain table; a byte-order mark, CRLF, a blank line and no final newline; quoted
    // fields whose comma, doubled quotes and line break must not shift the columns; blanks round
    // header and cell, a short row and an empty cell; no such column; no text at all. In the last
    // case an unclosed quote swallows the rest of the text, so the value keeps the newline:
    // "mage_01\n".
    const Case cases[] = {
        {"ID,Icon\n1,knight_01\n2,archer_01\n", {"knight_01", "archer_01"}, nullptr},
        {"\xEF\xBB\xBFIcon\r\nknight_01\r\n\r\nmage_02", {"knight_01", "mage_02"}, nullptr},
        {"Name,Icon,Lv\n\"a, \"\"b\"\"\",spear_01,2\n\"multi\nline\",giant_01,1\n",
         {"spear_01", "giant_01"},
         nullptr},
        {"ID, Icon ,X\n1, cavalry_01 ,x\n2\n3,,y\n", {"cavalry_01"}, nullptr},
        {"ID,Name\n1,knight_01\n", {}, "no 'Icon' column"},
        {"", {}, "empty table"},
        {"ID,Icon\n1,\"mage_01\n", {"mage_01\n"}, "runs to the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csv);
        LogCapture log;
        EXPECT_EQ(ReadCsvColumn(c.csv, "Icon", "t.csv"), c.icons);
        if (c.warning) {
            EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));
        } else {
            EXPECT_EQ(log.Count(LogLevel::Warning), 0);
        }
    }
    // Lines starting with # and blank lines are skipped, and blanks and the carriage return round
    // a name are trimmed.
    EXPECT_EQ(ReadIconList("# kinds\nknight_01\n\n  archer_01  \r\n#mage_01\n"),
              (std::vector<std::string>{"knight_01", "archer_01"}));
}

TEST(IconNames, PlanDerivesHeadsKindsAndTips) {
    // These four fix the rule for kinds: everything before the first underscore, the whole name
    // when there is none, and nothing when the name begins with one.
    EXPECT_EQ(KindOfIcon("knight_01"), "knight");
    EXPECT_EQ(KindOfIcon("heavy_inf_2"), "heavy");
    EXPECT_EQ(KindOfIcon("mage"), "mage");
    EXPECT_EQ(KindOfIcon("_01"), "");

    // Must be in place before PlanSprites runs, since the warnings checked at the end are logged
    // during planning.
    LogCapture log;
    // "head_archer" as an icon of its own must not replace the archer's head.
    const auto jobs =
        PlanSprites({"archer_03", "mage", "archer_01", "head_archer", "_odd", "archer_03"});
    std::vector<std::string> names;
    for (const auto& j : jobs) names.push_back(j.name);
    // Sorted and unique names hold even though archer_03 is passed twice and both archer icons
    // lead to the same head.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    const auto find = [&](const std::string& n) {
        return *std::find_if(jobs.begin(), jobs.end(), [&](auto& j) { return j.name == n; });
    };
    EXPECT_EQ(find("head_archer").art, SpriteArt::Head);
    EXPECT_EQ(find("archer_03").art, SpriteArt::Soldier);
    // The level comes from the number in the icon name, 3 for archer_03, and falls back to 1 for a
    // name without one.
    EXPECT_EQ(find("archer_03").level, 3);
    EXPECT_EQ(find("mage").level, 1);
    EXPECT_EQ(find("head_kind_mage").kind, "mage");
    EXPECT_EQ(find("_odd").art, SpriteArt::Soldier);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'head_archer' is asked for twice"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'_odd' has no kind"));
    // An icon with an empty kind still gets its soldier picture, but must not produce a head named
    // by the bare prefix.
    EXPECT_EQ(std::count(names.begin(), names.end(), "head_"), 0);
}

// Sprites are 128 pixels square, and the width doubles before the height. Five sprites need more
// than the 2 x 2 cells of 256 x 256, so the atlas becomes 512 x 256 with 4 x 2 cells; 33 outgrow
// the 8 x 4 cells of 1024 x 512. Default-made jobs will do, as only their number matters here.
TEST(IconNames, AtlasGrowsByPowersOfTwo) {
    struct Case {
        size_t sprites;
        int width, height;
    };
    for (const Case& c :
         {Case{1, 128, 128}, Case{2, 256, 128}, Case{4, 256, 256}, Case{5, 512, 256},
          Case{31, 1024, 512}, Case{33, 1024, 1024}, Case{4096, 8192, 8192}}) {
        SCOPED_TRACE(c.sprites);
        const auto layout = LayoutAtlas(std::vector<SpriteJob>(c.sprites));
        ASSERT_TRUE(layout.has_value());
        EXPECT_EQ(layout->width, c.width);
        EXPECT_EQ(layout->height, c.height);
        const auto& last = layout->sprites.back();
        EXPECT_LE(last.x + last.w, c.width);
        EXPECT_LE(last.y + last.h, c.height);
    }
    LogCapture log;
    // At 8192 x 8192 there are 64 x 64 = 4096 cells, all taken in the last case above. One sprite
    // more gives an empty result and an error, not a larger texture.
    EXPECT_FALSE(LayoutAtlas(std::vector<SpriteJob>(4097)).has_value());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "do not fit"));
}

// Covers exact names, synonyms such as "bow" for the archer, a capital letter, and a trailing
// digit as in "archer2". "dwarf" is the one kind here without a style of its own and gets the
// plain helmet and the star.
TEST(KindStyles, KnownKindsSynonymsAndGeneratedOnes) {
    struct Case {
        const char* kind;
        Helmet helmet;
        Symbol symbol;
    };
    for (const Case& c :
         {Case{"knight", Helmet::Knight, Symbol::Sword}, Case{"Archer", Helmet::Hood, Symbol::Bow},
          Case{"bow", Helmet::Hood, Symbol::Bow}, Case{"spearman", Helmet::Kettle, Symbol::Spear},
          Case{"horse", Helmet::Crested, Symbol::Horse},
          Case{"wizard", Helmet::Wizard, Symbol::Staff}, Case{"ogre", Helmet::Horned, Symbol::Fist},
          Case{"catapult", Helmet::Goggles, Symbol::Catapult},
          Case{"archer2", Helmet::Hood, Symbol::Bow}, Case{"dwarf", Helmet::Plain, Symbol::Star}}) {
        SCOPED_TRACE(c.kind);
        const KindStyle s = StyleForKind(c.kind);
        EXPECT_EQ(s.helmet, c.helmet);
        EXPECT_EQ(s.symbol, c.symbol);
        // Star marks a generated style, so known must be false exactly where the table expects
        // Star.
        EXPECT_EQ(s.known, c.symbol != Symbol::Star);
    }
    // A generated colour must be the same on each call, or the atlas would change from run to run,
    // and it should still tell these two unknown kinds apart.
    EXPECT_EQ(StyleForKind("dwarf").main, StyleForKind("dwarf").main);
    EXPECT_NE(StyleForKind("dwarf").main, StyleForKind("elf").main);
}

// Symbol and colour are looked up separately: skill_whirlwind_fire takes the spiral from one word
// and the colour from the other. Where two words both carry a symbol, the earlier wins, so
// frost_arrow shows a snowflake and arrow_frost shows arrows, both in the ice colour. Keywords
// match whole words, apart from case and a plural s, which is why "firewall" gets the star.
TEST(SkillStyles, KeywordsChooseSymbolAndColour) {
    struct Case {
        const char* name;
        SkillSymbol symbol;
        const char* colourOf;  // the skill whose colour it shares
    };
    for (const Case& c : {Case{"skill_arrow_rain", SkillSymbol::Arrows, "skill_volley"},
                          Case{"skill_barrages", SkillSymbol::Arrows, "skill_arrow_storm"},
                          Case{"skill_ICE_lance", SkillSymbol::Snowflake, "skill_frost"},
                          Case{"skill_flame", SkillSymbol::Flame, "skill_fire"},
                          Case{"skill_shield_wall", SkillSymbol::Shield, "skill_wall"},
                          Case{"skill_war_cry", SkillSymbol::Waves, "skill_howl"},
                          Case{"skill_thunder_charge", SkillSymbol::Lightning, "skill_charge"},
                          Case{"skill_whirlwind_fire", SkillSymbol::Spiral, "skill_fire"},
                          Case{"skill_bone_slash", SkillSymbol::Skull, "skill_dark_ritual"},
                          Case{"skill_thrust", SkillSymbol::Blade, "skill_slash"},
                          Case{"skill_boulder", SkillSymbol::Rock, "skill_smash"},
                          Case{"skill_poison_cloud", SkillSymbol::Cloud, "skill_poison"},
                          Case{"skill_frost_arrow", SkillSymbol::Snowflake, "skill_ice"},
                          Case{"skill_arrow_frost", SkillSymbol::Arrows, "skill_ice"},
                          Case{"skill_firewall", SkillSymbol::Star, "skill_mystery"},
                          Case{"", SkillSymbol::Star, "skill_mystery"}}) {
        SCOPED_TRACE(c.name);
        const SkillStyle s = StyleForSkill(c.name);
        EXPECT_EQ(s.symbol, c.symbol);
        EXPECT_EQ(s.known, c.symbol != SkillSymbol::Star);
        // Comparing with a related skill leaves the palette free to change. If all skills had one
        // colour this would still pass, so the check after the loop requires fire and frost to
        // differ.
        EXPECT_EQ(s.main, StyleForSkill(c.colourOf).main);
    }
    EXPECT_NE(StyleForSkill("skill_fire").main, StyleForSkill("skill_frost").main);
}

TEST(Canvas, ShapesAreAntiAliasedPlacedAndClipped) {
    Canvas c(64, 64);
    c.Fill(Circle{{20, 20}, 10}, Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(c.Pixel(19, 19).a, 1.0f);
    EXPECT_EQ(c.Pixel(19, 19).r, 1.0f);
    EXPECT_FLOAT_EQ(c.Pixel(35, 20).a, 0.0f);
    // Pixel (29, 16) covers 29 to 30 by 16 to 17. Its nearest corner is about 9.5 from the centre
    // and its farthest about 10.8, so the radius of 10 passes between them and the coverage must
    // be partial.
    const float edge = c.Pixel(29, 16).a;  // the rim crosses this pixel
    EXPECT_GT(edge, 0.05f);
    EXPECT_LT(edge, 0.95f);
    {
        // The placement lasts as long as this object, so it needs a name and the enclosing block;
        // an unnamed temporary would end before the fill. A point p lands at (40, 40) + 0.5 * p.
        auto placed = c.Place({40, 40}, 0.5f);
        c.Fill(Circle{{20, 20}, 10}, Color(0, 0, 1, 0.5f));  // lands at (50, 50), radius 5
    }
    EXPECT_NEAR(c.Pixel(50, 50).a, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(c.Pixel(57, 50).a, 0.0f);
    // If the placement were still active, this circle would land at (50, 50) and pixel (19, 19)
    // would stay red.
    c.Fill(Circle{{20, 20}, 2}, Color(0, 1, 0, 1));  // the placement is gone again
    EXPECT_FLOAT_EQ(c.Pixel(19, 19).g, 1.0f);

    Canvas clipped(16, 16);
    // The clip includes its lower bounds and excludes its upper ones: column 2 is painted, columns
    // 1 and 14 are not. The rectangle reaches past the canvas on all sides, so drawing outside the
    // pixel buffer is exercised as well.
    clipped.SetClip(2, 2, 14, 14);
    clipped.Fill(RoundRect{{-10, -10}, {30, 30}, 0}, Color::white());
    EXPECT_FLOAT_EQ(clipped.Pixel(1, 8).a, 0.0f);
    EXPECT_FLOAT_EQ(clipped.Pixel(2, 8).a, 1.0f);
    EXPECT_FLOAT_EQ(clipped.Pixel(14, 8).a, 0.0f);

    Canvas poly(16, 16);
    // The slanted side runs along x + y = 16, so pixel (3, 3) lies wholly inside the triangle and
    // (12, 12) wholly outside.
    poly.Fill(Polygon{{{2, 2}, {14, 2}, {2, 14}}}, Color::white());  // the upper-left half
    EXPECT_FLOAT_EQ(poly.Pixel(3, 3).a, 1.0f);
    EXPECT_FLOAT_EQ(poly.Pixel(12, 12).a, 0.0f);
}

}  // namespace
