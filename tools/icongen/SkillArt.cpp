/*
 * Paints a round skill badge by laying shapes over one another on a canvas: a disc, a ring inside
 * its rim, then one symbol chosen by a switch. Each symbol function places its shapes at fixed
 * coordinates in the 128-unit square, with y growing downwards. Later shapes cover earlier ones,
 * so the order of calls inside a function is part of the picture. The functions keep no state of
 * their own; the canvas carries the result.
 */
#include "tools/icongen/SkillArt.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "tools/icongen/ArtKit.h"

namespace zorby::tools {

namespace {

using namespace art;

const Color kIce{0.86f, 0.95f, 1.0f, 1};
const Color kStone{0.66f, 0.64f, 0.62f, 1};
const Color kBone{0.95f, 0.92f, 0.84f, 1};

// Shapes that overlap into one outlined figure: every outline first, then every fill, so no
// inner outline cuts across the figure.
template <class S>
void Merged(Canvas& c, const std::vector<S>& parts, Color fill, float line = kLine) {
    // The fills must wait until the last outline is down. Each fill then hides the ink that a
    // neighbour's outline left inside it, and only the rim around the joined figure stays visible.
    for (const S& s : parts) c.Fill(Grown<S>{s, line}, kInk);
    for (const S& s : parts) c.Fill(s, fill);
}

void Arrows(Canvas& c) {
    // Three arrows falling to the lower left, as a volley lands.
    for (float dx : {-22.0f, 0.0f, 22.0f}) {
        // Each arrow is built upright, point down, around its own pivot and then turned about it,
        // so changing the angle does not move the volley. The pivots are (46, 59.4), (68, 66) and
        // (90, 72.6), a slanting row.
        const Vector2 about{68 + dx, 66 + dx * 0.3f};
        const float turn = -35;
        Flat(c, Turned(Capsule{{about.x, about.y - 30}, {about.x, about.y + 16}, 3}, about, turn),
             kWood, 2.5f);
        // The side factor mirrors one feather across the shaft.
        for (float side : {-1.0f, 1.0f})
            Flat(c,
                 Turned(Polygon{{{about.x, about.y - 30},
                                 {about.x + side * 9, about.y - 40},
                                 {about.x + side * 9, about.y - 30},
                                 {about.x, about.y - 20}}},
                        about, turn),
                 kWhite, 2);
        // The head's base at +14 overlaps the shaft's end at +16, so no gap opens between them.
        Flat(c,
             Turned(Polygon{{{about.x - 10, about.y + 14}, {about.x + 10, about.y + 14},
                             {about.x, about.y + 34}}},
                    about, turn),
             kSteel, 2.5f);
    }
}

void Snowflake(Canvas& c) {
    std::vector<Capsule> arms;
    // Three bars through the middle make six arms, hence turns of 0, 60 and 120 only. The twigs
    // sit at one end of a bar, so they are repeated at 180 degrees for the other: 3 bars and 12
    // twigs in all.
    for (float turn : {0.0f, 60.0f, 120.0f}) {
        arms.push_back(Turned(Capsule{{64, 22}, {64, 106}, 5}, kCentre, turn));
        for (float end : {0.0f, 180.0f})
            for (float side : {-1.0f, 1.0f})
                arms.push_back(
                    Turned(Capsule{{64, 36}, {64 + side * 13, 24}, 4}, kCentre, turn + end));
    }
    Merged(c, arms, kIce);
    // Drawn after the merge, because the hub keeps an outline of its own.
    Flat(c, Circle{kCentre, 9}, kWhite, 2.5f);
}

// The base point is the bottom of the flame, w the reach to either side and h the height. With
// base (64, 108), w = 34 and h = 86 it spans x 30 to 98 and rises to y = 22. The points run round
// the outline in order.
Polygon FlameShape(Vector2 base, float w, float h) {
    // A teardrop leaning a little to the right, with a side tongue.
    return Polygon{{{base.x, base.y},
                    {base.x - w * 0.9f, base.y - h * 0.25f},
                    {base.x - w, base.y - h * 0.55f},
                    {base.x - w * 0.55f, base.y - h * 0.72f},
                    {base.x - w * 0.45f, base.y - h * 0.5f},
                    {base.x - w * 0.1f, base.y - h},
                    {base.x + w * 0.5f, base.y - h * 0.62f},
                    {base.x + w * 0.75f, base.y - h * 0.78f},
                    {base.x + w, base.y - h * 0.4f},
                    {base.x + w * 0.8f, base.y - h * 0.15f}}};
}

void Flame(Canvas& c) {
    // Largest first, as each smaller flame covers the middle of the one before. The bases climb
    // from 108 to 104 to 100, which leaves a strip of the outer colour showing below.
    Lit(c, FlameShape({64, 108}, 34, 86), Color(0.98f, 0.36f, 0.10f));
    c.Fill(FlameShape({64, 104}, 20, 54), Color(1.0f, 0.80f, 0.22f));
    c.Fill(FlameShape({64, 100}, 9, 26), Color(1.0f, 0.97f, 0.80f));
}

void Shield(Canvas& c) {
    const Polygon shield{{{28, 24}, {64, 14}, {100, 24}, {98, 64}, {84, 92}, {64, 110},
                          {44, 92}, {30, 64}}};
    Lit(c, shield, kSteel, 4);
    // Both bands stop short of the shield's edge, so these plain fills leave its outline whole.
    c.Fill(Capsule{{64, 26}, {64, 96}, 5}, Color(0.82f, 0.22f, 0.22f));
    c.Fill(Capsule{{38, 52}, {90, 52}, 5}, Color(0.82f, 0.22f, 0.22f));
    Flat(c, Circle{{64, 52}, 8}, kGold, 2.5f);
}

void Waves(Canvas& c) {
    // A horn on the left, its sound spreading to the right.
    Lit(c, Polygon{{{22, 54}, {44, 54}, {64, 36}, {64, 92}, {44, 74}, {22, 74}}}, kGold);
    using Arc = Intersection<Ring<Circle>, RoundRect>;
    // The rectangle starts at x = 70, right of the rings' centre at x = 60, and cuts each ring
    // down to its right-hand arc. Radii 16, 30 and 44 put the arcs' far points at x = 76, 90 and
    // 104, clear of the horn's mouth at x = 64.
    for (float r : {16.0f, 30.0f, 44.0f}) {
        const Arc arc{Ring<Circle>{Circle{{60, 64}, r}, 5}, RoundRect{{70, 20}, {120, 108}, 0}};
        Flat(c, arc, kWhite, 2.5f);
    }
}

void Lightning(Canvas& c) {
    Lit(c, Polygon{{{70, 10}, {34, 70}, {58, 70}, {46, 118}, {96, 50}, {70, 50}, {86, 10}}},
        kGold, 3.5f);
}

void Spiral(Canvas& c) {
    std::vector<Capsule> path;
    Vector2 last = kCentre;
    // Each piece starts where the last one ended, so the line has no gaps while it winds 2.6 turns
    // outwards and thickens. At i = 24, t is 0.5, the radius 24 and the thickness 4.75.
    for (int i = 1; i <= 48; ++i) {
        const float t = i / 48.0f;
        const float angle = t * 2.6f * 2 * std::numbers::pi_v<float>;
        const Vector2 next = kCentre + Vector2(std::cos(angle), std::sin(angle)) * (4 + 40 * t);
        path.push_back({last, next, 2.5f + 4.5f * t});
        last = next;
    }
    Merged(c, path, kWhite);
}

void Blade(Canvas& c) {
    // The sword is laid out upright and each of its parts gets this same turn about the same
    // centre; a part with another angle would come loose. The speed lines below are already given
    // in final coordinates.
    const float turn = -45;
    Lit(c, Turned(Polygon{{{56, 84}, {56, 26}, {64, 8}, {72, 26}, {72, 84}}}, kCentre, turn),
        kSteel);
    c.Fill(Turned(Capsule{{64, 24}, {64, 80}, 1.4f}, kCentre, turn), Shade(kSteel, -0.3f));
    Flat(c, Turned(Capsule{{40, 86}, {88, 86}, 5}, kCentre, turn), kGold);
    Flat(c, Turned(Capsule{{64, 92}, {64, 112}, 4.5f}, kCentre, turn), kWood);
    // Speed lines: a cut, not a sword on display.
    for (float d : {-14.0f, 0.0f, 14.0f})
        c.Fill(Capsule{{38 + d, 38 - d}, {50 + d, 26 - d}, 2.5f}, Color(1, 1, 1, 0.85f));
}

void Rock(Canvas& c) {
    Lit(c,
        Polygon{{{30, 70}, {38, 40}, {60, 26}, {88, 32}, {102, 56}, {98, 86}, {74, 104},
                 {44, 98}}},
        kStone, 4);
    // All three cracks meet at (70, 62) and so read as one branching split.
    c.Fill(Capsule{{60, 48}, {70, 62}, 2}, kInk);  // cracks
    c.Fill(Capsule{{70, 62}, {64, 80}, 2}, kInk);
    c.Fill(Capsule{{70, 62}, {86, 66}, 2}, kInk);
    c.Fill(Ellipse{{52, 44}, {8, 5}}, Color(1, 1, 1, 0.45f));
}

void Cloud(Canvas& c) {
    const Color gas{0.66f, 0.90f, 0.36f, 1};
    // The face must follow this call, whose fills would otherwise cover it.
    Merged(c,
           std::vector<Circle>{{{42, 66}, 18}, {{62, 52}, 22}, {{86, 62}, 18}, {{64, 74}, 20},
                               {{40, 80}, 12}, {{88, 80}, 12}},
           gas);
    for (float x : {52.0f, 76.0f}) {
        c.Fill(Circle{{x, 62}, 5}, kInk);  // a sickly face
    }
    c.Fill(Capsule{{54, 80}, {74, 80}, 2.5f}, kInk);
    for (Vector2 drop : {Vector2{46, 104}, Vector2{70, 110}})
        Flat(c, Polygon{{{drop.x, drop.y - 12}, {drop.x + 6, drop.y}, {drop.x - 6, drop.y}}}, gas,
             2);
}

void Skull(Canvas& c) {
    // The cranium reaches down to y = 90 and hides the top of the jaw, which runs from 76 to 102.
    // Eyes, nose and tooth gaps come after both.
    Lit(c, RoundRect{{46, 76}, {82, 102}, 6}, kBone);  // the jaw, under the cranium
    Lit(c, Circle{{64, 56}, 34}, kBone);
    for (float x : {50.0f, 78.0f}) c.Fill(Ellipse{{x, 60}, {10, 11}}, kInk);
    c.Fill(Polygon{{{64, 70}, {58, 82}, {70, 82}}}, kInk);
    for (float x : {56.0f, 64.0f, 72.0f}) c.Fill(Capsule{{x, 88}, {x, 100}, 1.5f}, kInk);
}

}  // namespace

void DrawSkillBadge(Canvas& c, const SkillStyle& s) {
    Lit(c, Circle{kCentre, 58}, s.main, 4);
    c.Fill(Ring<Circle>{Circle{kCentre, 52}, 3}, Shade(s.main, 0.45f));
    // There is no default: a symbol added to the enum without a case here would give a bare disc
    // and ring.
    switch (s.symbol) {
        case SkillSymbol::Arrows:
            Arrows(c);
            break;
        case SkillSymbol::Snowflake:
            Snowflake(c);
            break;
        case SkillSymbol::Flame:
            Flame(c);
            break;
        case SkillSymbol::Shield:
            Shield(c);
            break;
        case SkillSymbol::Waves:
            Waves(c);
            break;
        case SkillSymbol::Lightning:
            Lightning(c);
            break;
        case SkillSymbol::Spiral:
            Spiral(c);
            break;
        case SkillSymbol::Blade:
            Blade(c);
            break;
        case SkillSymbol::Rock:
            Rock(c);
            break;
        case SkillSymbol::Cloud:
            Cloud(c);
            break;
        case SkillSymbol::Skull:
            Skull(c);
            break;
        // The symbol StyleForSkill returns when no keyword matches.
        case SkillSymbol::Star:
            Flat(c, Star(kCentre, 40, 17), kGold);
            break;
    }
}

}  // namespace zorby::tools
