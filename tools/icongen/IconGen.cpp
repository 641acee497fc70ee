/*
 * Turns a list of icon names and two CSV tables into one atlas image and a JSON index of where
 * each sprite lies. RunIconGen drives it: names are read, PlanSprites turns them into a sorted
 * list of unique jobs, LayoutAtlas gives each job a cell, and each picture is drawn on its own
 * small canvas before being copied into the atlas. Jobs and layout rectangles are matched by
 * position, so the job list must not be reordered once it is laid out. Bad input mostly leads to a
 * warning or a nonzero status while the remaining sprites are still produced.
 */
#include "tools/icongen/IconGen.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "engine/core/Log.h"
#include "nlohmann/json.hpp"
#include "tools/common/ToolIo.h"
#include "tools/icongen/Canvas.h"
#include "tools/icongen/IconArt.h"
#include "tools/icongen/Png.h"
#include "tools/icongen/SkillArt.h"

namespace zorby::tools {

namespace {

std::string Trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(first, last - first + 1));
}

// Walks the text once, one character at a time, and returns rows that may differ in length. For
// example, a,"b ""c""" gives the fields a and b "c". A blank line becomes a row with a single
// empty field, which ReadCsvColumn drops when it is a data row.
std::vector<std::vector<std::string>> ParseCsv(std::string_view text, std::string_view source) {
    // Left in place, the byte-order mark would become part of the first header name and that
    // column would not be found.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    // quoted is true between the quotes; fieldQuoted stays true until the field ends, so endField
    // knows to keep the spaces that were inside them.
    bool quoted = false, fieldQuoted = false;
    auto endField = [&] {
        row.push_back(fieldQuoted ? field : Trimmed(field));
        field.clear();
        fieldQuoted = false;
    };
    auto endRow = [&] {
        endField();
        rows.push_back(std::move(row));
        // A moved-from vector has no guaranteed content, so it is cleared before the next row uses
        // it.
        row.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"' && Trimmed(field).empty()) {
            field.clear();
            quoted = fieldQuoted = true;
        } else if (c == ',') {
            endField();
        } else if (c == '\n' || c == '\r') {
            // CRLF counts as one line end; a lone CR or LF ends the row too.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            endRow();
        } else {
            field += c;
        }
    }
    if (quoted) engine::Log::Warning("{}: a quoted field runs to the end of the file", source);
    // Adds a last row that has no line end after it. The three checks cover plain text, a trailing
    // comma, and a file that ends in an empty quoted field; after a final line end all of them are
    // false and no extra row appears.
    if (!field.empty() || !row.empty() || fieldQuoted) endRow();
    return rows;
}

// Reads the digits after the last '_': knight_3 gives 3. No '_', nothing after it, or any
// character that is not a digit gives 1, and so does a value of 0.
int LevelOfIcon(std::string_view icon) {
    const auto cut = icon.rfind('_');
    if (cut == std::string_view::npos || cut + 1 == icon.size()) return 1;
    int level = 0;
    for (char c : icon.substr(cut + 1)) {
        if (c < '0' || c > '9') return 1;
        // The cap is applied at every digit, so a long run of digits cannot overflow the int.
        level = std::min(level * 10 + (c - '0'), 1000);
    }
    return std::max(level, 1);
}

void DrawSprite(Canvas& canvas, const SpriteJob& job, const KindStyle& style) {
    switch (job.art) {
        case SpriteArt::GoldTip:
            DrawGoldTip(canvas);
            break;
        case SpriteArt::BoxTip:
            DrawBoxTip(canvas);
            break;
        case SpriteArt::GridTip:
            DrawGridTip(canvas);
            break;
        case SpriteArt::Head:
            DrawHead(canvas, style);
            break;
        case SpriteArt::KindBadge:
            DrawKindBadge(canvas, style);
            break;
        case SpriteArt::KindTip:
            DrawKindTip(canvas, style);
            break;
        case SpriteArt::Soldier:
            DrawSoldierIcon(canvas, style, job.level);
            break;
        case SpriteArt::Skill:
            break;  // drawn from its own style, see RunIconGen
    }
}

// Appends the `column` values of the CSV at `path`. A table that does not exist (yet) is
// skipped with a warning; false only when it exists but cannot be read.
bool ReadTableColumn(const std::filesystem::path& path, std::string_view column,
                     std::vector<std::string>& values) {
    if (path.empty()) return true;
    // With an error_code, exists does not throw; a check that fails returns false and is handled
    // as a missing table.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        engine::Log::Warning("icongen: no table at {}; its '{}' sprites are left out",
                             path.string(), column);
        return true;
    }
    auto text = ReadFile(path);
    if (!text) return false;
    for (std::string& value : ReadCsvColumn(*text, column, path.filename().string()))
        values.push_back(std::move(value));
    return true;
}

std::string AtlasIndex(const AtlasLayout& layout) {
    // ordered_json writes keys in the order they are added, where the default json type would sort
    // them.
    nlohmann::ordered_json index;
    index["texture"] = std::string(kAtlasName) + ".png";
    index["width"] = layout.width;
    index["height"] = layout.height;
    index["sprites"] = nlohmann::ordered_json::array();
    for (const SpriteRect& r : layout.sprites) {
        nlohmann::ordered_json s;
        s["name"] = r.name;
        s["x"] = r.x;
        s["y"] = r.y;
        s["w"] = r.w;
        s["h"] = r.h;
        s["pivot"] = {0.5, 0.5};
        index["sprites"].push_back(std::move(s));
    }
    return index.dump(2) + "\n";
}

}  // namespace

std::vector<std::string> ReadIconList(std::string_view text) {
    std::vector<std::string> icons;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        // Trimming also removes the CR that getline leaves on CRLF files, and lets an indented '#'
        // still mark a comment.
        std::string name = Trimmed(line);
        if (!name.empty() && name[0] != '#') icons.push_back(std::move(name));
    }
    return icons;
}

std::vector<std::string> ReadCsvColumn(std::string_view csv, std::string_view column,
                                       std::string_view source) {
    const auto rows = ParseCsv(csv, source);
    if (rows.empty()) {
        engine::Log::Warning("{}: empty table, no '{}' column", source, column);
        return {};
    }
    const auto& header = rows.front();
    // The name must match exactly, including case; if the header repeats it, the first such column
    // is used.
    const auto at = std::find(header.begin(), header.end(), column);
    if (at == header.end()) {
        engine::Log::Warning("{}: no '{}' column in the header", source, column);
        return {};
    }
    const size_t index = static_cast<size_t>(at - header.begin());
    std::vector<std::string> values;
    // Starts after the header row. Rows too short to reach the column are skipped like empty
    // values.
    for (size_t r = 1; r < rows.size(); ++r)
        if (index < rows[r].size() && !rows[r][index].empty()) values.push_back(rows[r][index]);
    return values;
}

std::string KindOfIcon(std::string_view icon) {
    // Without a '_' find returns npos and substr then takes the whole name. A name that starts
    // with '_' gives an empty kind, which PlanSprites has to handle.
    return std::string(icon.substr(0, icon.find('_')));
}

std::vector<SpriteJob> PlanSprites(const std::vector<std::string>& icons,
                                   const std::vector<std::string>& skills) {
    // The map keeps names unique and in sorted order, so the result does not depend on the order
    // of the input unless two different pictures claim one name.
    std::map<std::string, SpriteJob> jobs;
    auto add = [&](SpriteJob job) {
        auto [it, added] = jobs.emplace(job.name, job);
        // Repeats are normal, since every icon of a kind asks for the same head, badge and tip. A
        // warning is given only when the art or the kind differs.
        if (!added && (it->second.art != job.art || it->second.kind != job.kind))
            engine::Log::Warning(
                "icongen: sprite '{}' is asked for twice; the first picture is kept", job.name);
    };
    add({"tip_icon_gold", SpriteArt::GoldTip, "", 1});
    add({"tip_icon_box", SpriteArt::BoxTip, "", 1});
    add({"tip_icon_grid", SpriteArt::GridTip, "", 1});
    // The game's derived names first, so that an icon that happens to share one cannot
    // replace the picture the game looks up by it.
    for (const std::string& icon : icons) {
        const std::string kind = KindOfIcon(icon);
        if (kind.empty()) {
            engine::Log::Warning(
                "icongen: icon '{}' has no kind before its '_'; it gets no head sprites", icon);
            continue;
        }
        add({"head_" + kind, SpriteArt::Head, kind, 1});
        add({"head_kind_" + kind, SpriteArt::KindBadge, kind, 1});
        add({"tip_" + kind, SpriteArt::KindTip, kind, 1});
    }
    for (const std::string& icon : icons) {
        const std::string kind = KindOfIcon(icon);
        // An icon without a kind still gets its card, with its whole name standing in as the kind.
        add({icon, SpriteArt::Soldier, kind.empty() ? icon : kind, LevelOfIcon(icon)});
    }
    for (const std::string& skill : skills) add({skill, SpriteArt::Skill, "", 1});
    std::vector<SpriteJob> sorted;
    for (auto& [name, job] : jobs) sorted.push_back(std::move(job));
    return sorted;
}

std::optional<AtlasLayout> LayoutAtlas(const std::vector<SpriteJob>& jobs) {
    // An empty job list still needs one cell, so it gets the smallest texture, 128 x 128.
    const size_t count = std::max<size_t>(jobs.size(), 1);
    // Sizes are tried in growing order, the half-height one before the square. Five sprites pass
    // over 128 x 128 (1 cell), 256 x 128 (2) and 256 x 256 (4) and settle on 512 x 256 (8), where
    // the fifth goes to x = 0, y = 128.
    for (int width = kSpriteSize; width <= 8192; width *= 2)
        for (int height : {width / 2, width}) {
            if (height < kSpriteSize) continue;
            const size_t columns = static_cast<size_t>(width / kSpriteSize);
            if (columns * static_cast<size_t>(height / kSpriteSize) < count) continue;
            AtlasLayout layout{width, height, {}};
            for (size_t i = 0; i < jobs.size(); ++i)
                layout.sprites.push_back({jobs[i].name, static_cast<int>(i % columns) * kSpriteSize,
                                          static_cast<int>(i / columns) * kSpriteSize, kSpriteSize,
                                          kSpriteSize});
            return layout;
        }
    engine::Log::Error("icongen: {} sprites do not fit on an 8192 x 8192 atlas", jobs.size());
    return std::nullopt;
}

int RunIconGen(const IconGenInputs& inputs, const std::filesystem::path& contentDir) {
    // A failed input is remembered here rather than returned at once, so the atlas is still
    // written from what could be read while the caller gets a 1.
    int status = 0;
    std::vector<std::string> icons;
    if (auto text = ReadFile(inputs.iconList)) {
        icons = ReadIconList(*text);
    } else {
        status = 1;
    }
    // Names from the table are added after those of the list file; PlanSprites merges the
    // duplicates.
    if (!ReadTableColumn(inputs.table, "Icon", icons)) status = 1;
    std::vector<std::string> skills;
    if (!ReadTableColumn(inputs.skills, "SkillIcon", skills)) status = 1;
    const std::vector<SpriteJob> jobs = PlanSprites(icons, skills);
    const auto layout = LayoutAtlas(jobs);
    if (!layout) return 1;

    Canvas atlas(layout->width, layout->height);
    std::map<std::string, KindStyle> styles;
    // Soldier pictures share a style per kind, looked up (and warned about) once per kind.
    auto styleOf = [&](const std::string& kind) -> const KindStyle& {
        auto style = styles.find(kind);
        if (style == styles.end()) {
            style = styles.emplace(kind, StyleForKind(kind)).first;
            if (!kind.empty() && !style->second.known)
                engine::Log::Warning(
                    "icongen: no picture for the kind '{}'; it is drawn with the generic one",
                    kind);
        }
        return style->second;
    };
    for (size_t i = 0; i < jobs.size(); ++i) {
        Canvas sprite(kSpriteSize, kSpriteSize);
        // Drawing is limited to pixels 2 to 126 of each sprite, which keeps the transparent border
        // free even where a shape reaches further.
        sprite.SetClip(kSpritePadding, kSpritePadding, kSpriteSize - kSpritePadding,
                       kSpriteSize - kSpritePadding);
        if (jobs[i].art == SpriteArt::Skill)
            DrawSkillBadge(sprite, StyleForSkill(jobs[i].name));
        else
            DrawSprite(sprite, jobs[i], styleOf(jobs[i].kind));
        atlas.Blit(sprite, layout->sprites[i].x, layout->sprites[i].y);
    }
    const std::string png = EncodePng(atlas.ToRgba8(), atlas.width(), atlas.height());
    if (png.empty()) {
        engine::Log::Error("icongen: the PNG encoder failed");
        return 1;
    }
    const auto folder = contentDir / "Resources";
    // The image is written first, and the index only if that succeeded.
    if (!WriteFile(folder / (std::string(kAtlasName) + ".png"), png) ||
        !WriteFile(folder / (std::string(kAtlasName) + ".json"), AtlasIndex(*layout)))
        return 1;
    engine::Log::Info("icongen: {} sprites on a {} x {} atlas in {}", jobs.size(), layout->width,
                      layout->height, folder.string());
    return status;
}

}  // namespace zorby::tools
