/*
 * Picks a badge symbol and colour from the words of a skill's icon name. The name is lowercased
 * and cut at '_', and each piece is looked up in a constant keyword table. The first match fixes
 * the symbol, while the first match marked as an element fixes the colour, and these can be two
 * different words.
 */
#include "tools/icongen/SkillStyle.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <optional>
#include <string>

namespace zorby::tools {

namespace {

const engine::Color kFrost{0.30f, 0.56f, 0.92f};
const engine::Color kFire{0.95f, 0.50f, 0.14f};
const engine::Color kPoison{0.46f, 0.72f, 0.20f};
const engine::Color kDark{0.48f, 0.26f, 0.64f};

struct Keyword {
    std::initializer_list<std::string_view> words;
    SkillSymbol symbol;
    engine::Color main;
    bool element;  // colours the badge wherever it stands in the name
};

// No word stands in two rows. If one did, KeywordFor would return the earlier row.
const std::array<Keyword, 11>& Keywords() {
    // clang-format off
    static const std::array<Keyword, 11> keywords = {{
        {{"arrow", "volley", "barrage"},           SkillSymbol::Arrows,    {0.24f, 0.56f, 0.40f}, false},
        {{"frost", "ice"},                         SkillSymbol::Snowflake, kFrost,                true},
        {{"fire", "flame"},                        SkillSymbol::Flame,     kFire,                 true},
        {{"shield", "wall"},                       SkillSymbol::Shield,    {0.36f, 0.46f, 0.66f}, false},
        {{"roar", "cry", "howl"},                  SkillSymbol::Waves,     {0.82f, 0.26f, 0.22f}, false},
        {{"charge", "thunder"},                    SkillSymbol::Lightning, {0.26f, 0.28f, 0.58f}, false},
        {{"whirlwind"},                            SkillSymbol::Spiral,    {0.26f, 0.62f, 0.64f}, false},
        {{"slash", "thrust"},                      SkillSymbol::Blade,     {0.72f, 0.20f, 0.30f}, false},
        {{"smash", "boulder"},                     SkillSymbol::Rock,      {0.62f, 0.46f, 0.28f}, false},
        {{"poison"},                               SkillSymbol::Cloud,     kPoison,               true},
        {{"bone", "dead", "dark", "ritual"},       SkillSymbol::Skull,     kDark,                 true},
    }};
    // clang-format on
    return keywords;
}

// Only whole words count, plus a single trailing 's': "arrows" fits "arrow", but "iceball" does
// not fit "ice". An empty piece, as between two underscores, matches nothing.
std::optional<Keyword> KeywordFor(std::string_view word) {
    for (const Keyword& k : Keywords())
        for (std::string_view w : k.words)
            if (word == w || (word.size() == w.size() + 1 && word.substr(0, w.size()) == w &&
                              word.back() == 's'))
                return k;
    return std::nullopt;
}

}  // namespace

SkillStyle StyleForSkill(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    std::optional<Keyword> symbol;
    std::optional<engine::Color> element;
    // A view into lower, which must therefore stay unchanged while the loop runs.
    std::string_view rest = lower;
    while (!rest.empty()) {
        // Without a further '_' find returns npos, and the minimum makes the cut the end of the
        // last piece.
        const auto cut = std::min(rest.find('_'), rest.size());
        if (auto k = KeywordFor(rest.substr(0, cut))) {
            // For "skill_whirlwind_fire", "whirlwind" sets the spiral but is no element; "fire"
            // then leaves the symbol alone and supplies its orange.
            if (!symbol) symbol = k;
            if (k->element && !element) element = k->main;
        }
        // Steps over the '_' as well. The last piece has none, and removing more than the view
        // holds would be undefined behaviour.
        rest.remove_prefix(std::min(cut + 1, rest.size()));
    }
    if (!symbol) return {SkillSymbol::Star, {0.50f, 0.52f, 0.60f}, false};
    return {symbol->symbol, element.value_or(symbol->main), true};
}

}  // namespace zorby::tools
