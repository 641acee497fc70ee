#pragma once
// The icon generator: the sprite list, its layout and the atlas files.
//
// Sprite rects in the index are in pixels measured from the TOP-LEFT corner of the PNG
// (x to the right, y down), the way the image rows are stored.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorby::tools {

inline constexpr char kAtlasName[] = "ArmyIconAtlas";
inline constexpr int kSpriteSize = 128;
// Transparent border inside every sprite, so that filtering never bleeds a neighbour in.
inline constexpr int kSpritePadding = 2;

// What a sprite shows.
enum class SpriteArt { GoldTip, BoxTip, GridTip, Head, KindBadge, KindTip, Soldier, Skill };

struct SpriteJob {
    std::string name;  // sprite name in the atlas
    SpriteArt art = SpriteArt::Head;
    std::string kind;  // the icon prefix whose style it uses (empty for skills)
    int level = 1;     // soldier icons: the number after the last '_'
};

struct SpriteRect {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;  // from the top-left of the texture
};

struct AtlasLayout {
    int width = 0, height = 0;  // powers of two
    std::vector<SpriteRect> sprites;
};

// Icon names from a list file: one per line; blank lines and lines starting with '#' skipped.
std::vector<std::string> ReadIconList(std::string_view text);

// The non-empty values of the column headed `column` in CSV text (quoted fields, "" escapes,
// CRLF and a leading byte-order mark understood). A missing column is logged as a warning
// and gives nothing.
std::vector<std::string> ReadCsvColumn(std::string_view csv, std::string_view column,
                                       std::string_view source);

// The part of an icon name before its first '_' (the whole name when it has none).
std::string KindOfIcon(std::string_view icon);

// Every sprite the game asks for: the three tips; and for each icon the icon itself plus
// head_<kind>, head_kind_<kind> and tip_<kind>; and a badge for each skill icon name.
// Sorted by name, each name once (the first picture asked for is kept, with a warning).
std::vector<SpriteJob> PlanSprites(const std::vector<std::string>& icons,
                                   const std::vector<std::string>& skills = {});

// Places the sprites in rows on the smallest power-of-two texture that holds them (wider
// than tall when that is enough); nothing when they cannot fit in 8192 x 8192.
std::optional<AtlasLayout> LayoutAtlas(const std::vector<SpriteJob>& jobs);

struct IconGenInputs {
    std::filesystem::path iconList;  // tools/icongen/icons.txt
    std::filesystem::path table;     // the soldier table CSV (Icon column)
    std::filesystem::path skills;    // the skill table CSV (SkillIcon column)
};

// Reads the inputs and writes Resources/ArmyIconAtlas.png and .json under `contentDir`.
// A table path that is given but does not exist is logged as a warning and skipped; an
// empty path is not read.
// 0 on success; 1 when an input was unreadable (the atlas is still drawn from the rest) or
// nothing could be written.
int RunIconGen(const IconGenInputs& inputs, const std::filesystem::path& contentDir);

}  // namespace zorby::tools
