/*
 * Turns an icon prefix into a colour, helmet and badge symbol. The prefix is lowercased, compared
 * whole with the names in a constant table, then tested for starting with one of them. When both
 * passes fail, a generic style is built whose hue comes from a hash of the lowercased text.
 */
#include "tools/icongen/KindStyle.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <initializer_list>

#include "tools/common/ToolIo.h"

namespace zorby::tools {

namespace {

struct KnownKind {
    std::initializer_list<std::string_view> names;
    engine::Color main;
    Helmet helmet;
    Symbol symbol;
};

// Row order matters to the leading-name pass: the first row with a fitting name wins, so
// "heavycavalry" starts with "heavy" and takes the giant's row.
const std::array<KnownKind, 7>& KnownKinds() {
    // clang-format off
    static const std::array<KnownKind, 7> kinds = {{
        {{"knight", "infantry", "sword", "swordsman", "soldier", "warrior"}, {0.26f, 0.46f, 0.86f}, Helmet::Knight, Symbol::Sword},
        {{"archer", "bow", "bowman", "hunter", "ranger"},                     {0.24f, 0.62f, 0.30f}, Helmet::Hood, Symbol::Bow},
        {{"spear", "spearman", "pike", "pikeman", "lance", "lancer"},          {0.92f, 0.56f, 0.16f}, Helmet::Kettle, Symbol::Spear},
        {{"cavalry", "horse", "horseman", "rider"},                            {0.80f, 0.25f, 0.22f}, Helmet::Crested, Symbol::Horse},
        {{"mage", "wizard", "magic", "priest", "sorcerer", "witch"},           {0.56f, 0.32f, 0.82f}, Helmet::Wizard, Symbol::Staff},
        {{"giant", "heavy", "heavyinfantry", "ogre", "brute", "titan"},        {0.30f, 0.56f, 0.58f}, Helmet::Horned, Symbol::Fist},
        {{"catapult", "siege", "engineer"},                                    {0.78f, 0.62f, 0.30f}, Helmet::Goggles, Symbol::Catapult},
    }};
    // clang-format on
    return kinds;
}

engine::Color FromHue(float hue) {
    // HSV with fixed saturation and value, so generated colours sit with the hand-picked ones.
    const float s = 0.55f, v = 0.80f;
    const float h = hue * 6.0f;
    // Hue 0.5 gives h = 3, sector 3 and f = 0, so p = 0.36, q = 0.80 and the result is the cyan
    // {0.36, 0.80, 0.80}. The modulo brings a hue of exactly 1 back to sector 0.
    const int sector = static_cast<int>(h) % 6;
    const float f = h - std::floor(h);
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
        case 0:
            return {v, t, p};
        case 1:
            return {q, v, p};
        case 2:
            return {p, v, t};
        case 3:
            return {p, q, v};
        case 4:
            return {t, p, v};
        default:
            return {v, p, q};
    }
}

KindStyle FromKnown(const KnownKind& k, std::string_view kind) {
    return {std::string(kind), k.main, k.helmet, k.symbol, true};
}

}  // namespace

KindStyle StyleForKind(std::string_view kind) {
    std::string lower(kind);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // The whole table is tried for an exact name first, so an exact match in a late row beats a
    // leading match in an early one.
    for (const KnownKind& k : KnownKinds())
        for (std::string_view name : k.names)
            if (lower == name) return FromKnown(k, kind);
    for (const KnownKind& k : KnownKinds())
        for (std::string_view name : k.names)
            if (lower.rfind(name, 0) == 0) return FromKnown(k, kind);
    // Hashing the lowercased text keeps the colour independent of case. A remainder of 90 gives
    // hue 0.25; names with equal remainders share a colour.
    const float hue = static_cast<float>(StableHash(lower) % 360u) / 360.0f;
    return {std::string(kind), FromHue(hue), Helmet::Plain, Symbol::Star, false};
}

}  // namespace zorby::tools
