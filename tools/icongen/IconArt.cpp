/*
 * Draws the army icons as layered shapes in a square of kIconUnits per side, with x to the right
 * and y down. Later shapes cover earlier ones, so the order of calls inside a function is part of
 * the picture. DrawHead and DrawKindBadge choose a helmet or a symbol from the KindStyle and draw
 * it on a disc; DrawSoldierIcon and DrawKindTip then reuse those full-size pictures, scaled down
 * through Canvas::Place. The helpers keep no state of their own: what they share is the canvas
 * passed in and the style's main colour.
 */
#include "tools/icongen/IconArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/icongen/ArtKit.h"

namespace zorby::tools {

namespace {

using namespace art;

// Reflects x about the vertical centre line, so a point at x = 38 lands at 90. The shape is taken
// by value and the caller's polygon stays as it was; the point order is kept, which reverses the
// winding.
Polygon Mirrored(Polygon shape) {
    for (Vector2& p : shape.points) p.x = kIconUnits - p.x;
    return shape;
}

// A round face: eyes, cheeks and a small smile.
void Face(Canvas& c, Vector2 centre, float r, Color skin = kSkin) {
    Lit(c, Circle{centre, r}, skin);
    const float eye = r * 0.12f;
    for (float side : {-1.0f, 1.0f}) {
        c.Fill(Circle{centre + Vector2(side * r * 0.36f, -r * 0.02f), eye}, kInk);
        c.Fill(Circle{centre + Vector2(side * r * 0.55f, r * 0.28f), r * 0.14f},
               Color(0.95f, 0.45f, 0.45f, 0.35f));
    }
    c.Fill(Capsule{centre + Vector2(-r * 0.18f, r * 0.38f), centre + Vector2(r * 0.18f, r * 0.38f),
                   r * 0.05f},
           kInk);
}

void KnightHelm(Canvas& c, const KindStyle& s) {
    // The plume reaches down to y = 40 and the helm starts at y = 32, so drawing the plume first
    // tucks its lower end behind the steel.
    Lit(c, Ellipse{{64, 24}, {10, 16}}, Color(0.88f, 0.22f, 0.22f));  // plume
    Lit(c, RoundRect{{34, 32}, {94, 104}, 26}, kSteel);
    c.Fill(Capsule{{64, 36}, {64, 58}, 2.5f}, Shade(kSteel, 0.5f));
    c.Fill(Capsule{{42, 66}, {86, 66}, 4.5f}, kInk);  // visor slit
    // The breathing holes mirror each other about x = 64 and leave the middle free for the stripe
    // drawn next, which spans x = 60 to 68.
    for (float y : {82.0f, 90.0f})
        for (float x : {50.0f, 58.0f, 70.0f, 78.0f})
            c.Fill(Circle{{x, y}, 2.2f}, Shade(kInk, 0.2f));
    c.Fill(RoundRect{{60, 74}, {68, 100}, 3},
           Shade(s.main, 0.1f));  // kind stripe on the chin guard
}

void Hood(Canvas& c, const KindStyle& s) {
    const Color cloth = Shade(s.main, -0.1f);
    // The triangle's base at y = 50 lies inside the circle, whose top is at y = 28, so the two
    // read as one pointed hood.
    Lit(c, Polygon{{{64, 10}, {36, 50}, {92, 50}}}, cloth);
    Lit(c, Circle{{64, 68}, 40}, cloth);
    Face(c, {64, 74}, 26);
    // Drawn after the face and almost at its radius (27 against 26), to shade the edge where the
    // cloth meets the skin.
    c.Fill(Ring<Circle>{Circle{{64, 74}, 27}, 5}, Shade(cloth, -0.3f));
    c.Fill(Capsule{{88, 20}, {100, 6}, 2}, kWood);  // an arrow over the shoulder
    c.Fill(Polygon{{{96, 4}, {106, 0}, {104, 10}}}, kSteel);
}

void Kettle(Canvas& c, const KindStyle& s) {
    Face(c, {64, 78}, 30);
    // The dome is a circle cut off at y = 60. The brim is centred on that same height and drawn
    // next, which hides the straight cut.
    Lit(c, Intersection<Circle, RoundRect>{Circle{{64, 62}, 30}, Above(60)}, kSteel);
    Lit(c, Ellipse{{64, 60}, {46, 8}}, Shade(kSteel, -0.1f));
    Flat(c, Capsule{{64, 60}, {64, 82}, 3}, kSteel, 2);  // nose guard
    c.Fill(Capsule{{38, 58}, {90, 58}, 2.5f}, s.main);   // band in the kind's colour
}

void Crested(Canvas& c, const KindStyle& s) {
    Face(c, {64, 78}, 30);
    using Arc = Intersection<Ring<Circle>, RoundRect>;
    // The crest goes down before the gold dome, so that the dome covers whatever part of the arc
    // falls inside it.
    Lit(c, Arc{Ring<Circle>{Circle{{64, 66}, 42}, 12}, Above(44)}, Shade(s.main, 0.1f));  // crest
    Lit(c, Intersection<Circle, RoundRect>{Circle{{64, 68}, 33}, Above(64)}, kGold);
    // Here x is a left edge, not a centre: the guards span 30 to 41 and 87 to 98, which mirror
    // each other about 64. Changing the width of 11 means moving the second start as well.
    for (float x : {30.0f, 87.0f})
        Lit(c, RoundRect{{x, 60}, {x + 11, 92}, 5}, kGold);  // cheek guards
}

void Wizard(Canvas& c, const KindStyle& s) {
    Face(c, {64, 78}, 28);
    // The beard begins at y = 86 and so covers the mouth that Face drew near y = 88.6 (78 + 28 *
    // 0.38). That is why a mouth is drawn again on top of it at y = 90.
    Flat(c, Polygon{{{38, 86}, {90, 86}, {78, 110}, {64, 122}, {50, 110}}}, kWhite);  // beard
    c.Fill(Capsule{{56, 90}, {72, 90}, 1.6f}, kInk);
    Lit(c, Polygon{{{40, 56}, {88, 56}, {72, 26}, {92, 10}, {58, 24}}}, s.main);
    // The brim is centred on the hat's lower edge at y = 56 and must follow the cone to cover that
    // edge.
    Lit(c, Ellipse{{64, 56}, {44, 9}}, Shade(s.main, -0.15f));
    Flat(c, Star({64, 42}, 8, 3.5f), kGold, 1.5f);
}

void Horned(Canvas& c, const KindStyle& s) {
    const Color horn{0.96f, 0.92f, 0.80f, 1};
    // Only the left horn is spelled out and the right one is its mirror image, so the pair cannot
    // drift apart. Both are drawn before the face and cap, which hide their bases.
    const Polygon left{{{38, 50}, {24, 40}, {14, 24}, {16, 8}, {24, 24}, {36, 34}, {46, 40}}};
    Lit(c, left, horn);
    Lit(c, Mirrored(left), horn);
    Face(c, {64, 74}, 36, Color(0.80f, 0.70f, 0.52f));
    // The brow reaches down to y = 70, while the eyes of this face start near y = 69, so it cuts
    // slightly into their tops and gives the scowl.
    c.Fill(Capsule{{44, 66}, {84, 66}, 4}, Shade(kInk, 0.15f));  // heavy brow
    Lit(c, Intersection<Circle, RoundRect>{Circle{{64, 64}, 37}, Above(54)}, Shade(s.main, -0.2f));
    c.Fill(Capsule{{30, 53}, {98, 53}, 3}, kSteel);
    for (float x : {54.0f, 74.0f})
        Flat(c, Polygon{{{x - 4, 94}, {x + 4, 94}, {x, 86}}}, kWhite, 1.5f);  // tusks
}

void Goggles(Canvas& c, const KindStyle& s) {
    Face(c, {64, 78}, 30);
    Lit(c, Intersection<Circle, RoundRect>{Circle{{64, 66}, 32}, Above(58)}, s.main);
    Lit(c, Ellipse{{80, 58}, {24, 5}}, Shade(s.main, -0.2f));  // peak
    c.Fill(Capsule{{34, 52}, {94, 52}, 2.5f}, kInk);           // strap
    // The lenses come after the strap at y = 52 so that it appears to run behind them. Each
    // highlight is shifted up and to the left of its lens centre.
    for (float x : {52.0f, 76.0f}) {
        Flat(c, Circle{{x, 50}, 8}, Color(0.62f, 0.86f, 0.96f), 3.5f);
        c.Fill(Circle{{x - 2.5f, 47.5f}, 2.2f}, Color(1, 1, 1, 0.8f));
    }
}

void PlainCap(Canvas& c, const KindStyle& s) {
    Face(c, {64, 76}, 31);
    Lit(c, Intersection<Circle, RoundRect>{Circle{{64, 66}, 33}, Above(58)}, s.main);
    // The cap's top is at y = 33 (66 - 33), so a bobble centred at y = 32 sits astride it.
    Lit(c, Circle{{64, 32}, 6}, Shade(s.main, 0.4f));
}

// The sword is laid out upright, and each part is then turned by the same angle about kCentre. A
// new part needs the same turn or it will come away from the rest.
void SwordSymbol(Canvas& c) {
    const float turn = 45;
    Flat(c, Turned(Polygon{{{57, 78}, {57, 28}, {64, 14}, {71, 28}, {71, 78}}}, kCentre, turn),
         kSteel);
    c.Fill(Turned(Capsule{{64, 26}, {64, 74}, 1.2f}, kCentre, turn), Shade(kSteel, -0.3f));
    Flat(c, Turned(Capsule{{64, 84}, {64, 100}, 4}, kCentre, turn), kWood);
    // The blade ends at y = 78 and the grip's rounded end starts at y = 80; the guard covers 75 to
    // 85 and closes that gap, so it has to come after both.
    Flat(c, Turned(Capsule{{44, 80}, {84, 80}, 5}, kCentre, turn), kGold);
    // A circle looks the same at any angle, so turning its centre is enough.
    Flat(c, Circle{Rotate({64, 105}, kCentre, turn), 6}, kGold);
}

void BowSymbol(Canvas& c) {
    using Arc = Intersection<Ring<Circle>, RoundRect>;
    c.Fill(Capsule{{46, 26}, {46, 102}, 1.8f}, kWhite);  // string
    // The rectangle keeps only the part of the ring right of x = 46, the string's x, so the bow's
    // tips end at the string. Its corner radius is 0 to keep that cut straight.
    Flat(c, Arc{Ring<Circle>{Circle{{40, 64}, 42}, 8}, RoundRect{{46, 10}, {120, 118}, 0}}, kWood);
    Flat(c, Capsule{{28, 64}, {94, 64}, 2.5f}, Shade(kWood, 0.2f), 2);
    Flat(c, Polygon{{{92, 55}, {110, 64}, {92, 73}}}, kSteel, 2);
    // dy mirrors the feather about the shaft at y = 64, which puts its outer edge at y = 54 or y =
    // 74.
    for (float dy : {-1.0f, 1.0f})
        Flat(c, Polygon{{{24, 64}, {36, 64}, {30, 64 + dy * 10}, {20, 64 + dy * 10}}}, kWhite, 2);
}

void SpearSymbol(Canvas& c) {
    const float turn = 40;
    // The shaft starts at y = 44, above the spearhead's base at y = 48, so the head drawn over it
    // leaves no gap.
    Flat(c, Turned(Capsule{{64, 44}, {64, 110}, 4}, kCentre, turn), kWood);
    Flat(c, Turned(Polygon{{{64, 12}, {75, 32}, {68, 48}, {60, 48}, {53, 32}}}, kCentre, turn),
         kSteel);
    Flat(c, Turned(Capsule{{56, 52}, {72, 52}, 3.5f}, kCentre, turn), Color(0.88f, 0.22f, 0.22f),
         2);
}

void HorseSymbol(Canvas& c) {
    const Color coat{0.78f, 0.56f, 0.36f, 1};
    Lit(c,
        Polygon{{{84, 112},
                 {100, 110},
                 {98, 72},
                 {92, 46},
                 {88, 30},
                 {84, 16},
                 {78, 28},
                 {70, 30},
                 {46, 54},
                 {34, 70},
                 {34, 80},
                 {44, 86},
                 {56, 82},
                 {64, 76},
                 {68, 88},
                 {70, 112}}},
        coat);
    // The mane follows the back of the neck from the same point (88, 30) and is drawn after the
    // coat to overlap its edge.
    c.Fill(Polygon{{{88, 30}, {104, 48}, {106, 78}, {100, 106}, {96, 72}, {90, 46}}},
           Shade(coat, -0.55f));  // mane
    c.Fill(Circle{{70, 46}, 4}, kInk);
    c.Fill(Circle{{40, 74}, 2.4f}, kInk);
    c.Fill(Capsule{{62, 78}, {80, 56}, 1.8f}, Shade(coat, -0.4f));  // bridle
}

void StaffSymbol(Canvas& c, const KindStyle& s) {
    Flat(c, Capsule{{40, 108}, {78, 44}, 4}, kWood);
    // A translucent glow of radius 22 goes under the orb of radius 13, leaving a soft halo around
    // it.
    c.Fill(Circle{{84, 36}, 22}, Color(1, 1, 1, 0.25f));
    Lit(c, Circle{{84, 36}, 13}, Shade(s.main, 0.55f));
    c.Fill(Circle{{79, 31}, 4}, Color(1, 1, 1, 0.85f));
    Flat(c, Star({44, 34}, 9, 3, 4), kGold, 1.5f);
}

void FistSymbol(Canvas& c, const KindStyle& s) {
    Lit(c, RoundRect{{46, 96}, {84, 114}, 3}, s.main);  // cuff
    Lit(c, RoundRect{{38, 56}, {90, 100}, 12}, kSkin);
    // One knuckle height per finger; a smaller y is a taller finger, so the second is the tallest.
    const float tops[] = {42, 38, 40, 46};
    for (int i = 0; i < 4; ++i) {
        // Four fingers of 13 units fill the palm's width exactly, from 38 to 90. The corner radius
        // of 6.5 is half a finger, which makes the tips fully round.
        const float x = 38 + i * 13.0f;
        Lit(c, RoundRect{{x, tops[i]}, {x + 13, tops[i] + 28}, 6.5f}, kSkin, 2.5f);
    }
    Lit(c, Capsule{{40, 78}, {70, 72}, 7}, kSkin, 2.5f);  // thumb across the fingers
}

void CatapultSymbol(Canvas& c) {
    Flat(c, Polygon{{{48, 86}, {62, 58}, {76, 86}}}, Shade(kWood, -0.15f));
    Flat(c, Capsule{{54, 84}, {92, 36}, 4}, kWood);
    // The arm ends about 7 units from the stone's centre, within its radius of 11, so the stone
    // hides the tip.
    Lit(c, Circle{{96, 30}, 11}, Color(0.62f, 0.62f, 0.66f));
    // The beam covers the foot of the arm and of the support, and the wheels then overlap the
    // beam; the order here builds the depth.
    Flat(c, RoundRect{{28, 82}, {100, 92}, 3}, kWood);
    for (float x : {42.0f, 86.0f}) {
        Flat(c, Circle{{x, 96}, 10}, Shade(kWood, -0.3f));
        c.Fill(Circle{{x, 96}, 3}, kGold);
    }
}

// There is no default case: a Symbol value without a case here would leave the badge's disc empty.
void SymbolFor(Canvas& c, const KindStyle& s) {
    switch (s.symbol) {
        case Symbol::Sword:
            SwordSymbol(c);
            break;
        case Symbol::Bow:
            BowSymbol(c);
            break;
        case Symbol::Spear:
            SpearSymbol(c);
            break;
        case Symbol::Horse:
            HorseSymbol(c);
            break;
        case Symbol::Staff:
            StaffSymbol(c, s);
            break;
        case Symbol::Fist:
            FistSymbol(c, s);
            break;
        case Symbol::Catapult:
            CatapultSymbol(c);
            break;
        case Symbol::Star:
            Flat(c, Star(kCentre, 40, 17), kGold);
            break;
    }
}

}  // namespace

// The disc comes first as the background for every helmet. As in SymbolFor, a Helmet value without
// a case would leave just the disc.
void DrawHead(Canvas& c, const KindStyle& s) {
    Lit(c, Circle{kCentre, 57}, Shade(s.main, 0.15f));
    switch (s.helmet) {
        case Helmet::Knight:
            KnightHelm(c, s);
            break;
        case Helmet::Hood:
            Hood(c, s);
            break;
        case Helmet::Kettle:
            Kettle(c, s);
            break;
        case Helmet::Crested:
            Crested(c, s);
            break;
        case Helmet::Wizard:
            Wizard(c, s);
            break;
        case Helmet::Horned:
            Horned(c, s);
            break;
        case Helmet::Goggles:
            Goggles(c, s);
            break;
        case Helmet::Plain:
            PlainCap(c, s);
            break;
    }
}

void DrawKindBadge(Canvas& c, const KindStyle& s) {
    Lit(c, Circle{kCentre, 56}, s.main, 4);
    c.Fill(Ring<Circle>{Circle{kCentre, 49}, 3}, Shade(s.main, 0.45f));
    SymbolFor(c, s);
}

void DrawSoldierIcon(Canvas& c, const KindStyle& s, int level) {
    // The level is parsed from the icon's name and can be as high as 1000, so it is limited here,
    // before the shade and the star count are derived from it. Level 12 draws like level 8.
    level = std::clamp(level, 1, 8);
    const bool elite = level > 5;
    // Higher levels get a lighter card, and from level 6 a gold frame.
    const Color card = Shade(s.main, 0.05f * (level - 1));
    Lit(c, RoundRect{{6, 6}, {122, 122}, 18}, elite ? kGold : Shade(card, -0.3f));
    c.FillGradient(RoundRect{{12, 12}, {116, 116}, 13}, Shade(card, 0.35f), card);
    {
        const float scale = 0.74f;
        // The x offset centres the scaled picture: 64 - 64 * 0.74 = 16.64, leaving equal margins
        // left and right. The returned object is held for this block only, so the head's placement
        // does not carry over to the badge or the stars.
        auto head = c.Place({64 - 64 * scale, 8}, scale);
        DrawHead(c, s);
    }
    {
        const float scale = 0.32f;
        auto badge = c.Place({82, 82}, scale);
        DrawKindBadge(c, s);
    }
    // The count starts again with the gold frame: level 5 shows five stars, level 6 one and level
    // 8 three. Five is also what the row holds, as the fifth star ends at x = 79 and the badge's
    // square starts at 82.
    const int stars = elite ? level - 5 : level;
    for (int i = 0; i < stars; ++i) Flat(c, Star({20 + i * 13.0f, 108}, 7, 3), kGold, 1.5f);
}

void DrawKindTip(Canvas& c, const KindStyle& s) {
    const Color paper{1.0f, 0.97f, 0.88f, 1};
    // The tail is made in two passes. This dark, slightly grown triangle gives the outline and
    // goes under the bubble; the paper-coloured one drawn after the bubble covers the bubble's
    // lower edge at y = 104, so that the tail opens into it.
    c.Fill(Grown<Polygon>{Polygon{{{50, 98}, {78, 98}, {64, 122}}}, kLine}, kInk);
    Lit(c, RoundRect{{10, 6}, {118, 104}, 24}, paper);
    c.Fill(Polygon{{{52, 96}, {76, 96}, {64, 118}}}, Shade(paper, -0.1f));
    const float scale = 0.68f;
    // Centres the head at (64, 55), the middle of the bubble rather than of the whole square,
    // since the tail takes up the bottom.
    auto head = c.Place({64 - 64 * scale, 55 - 64 * scale}, scale);
    DrawHead(c, s);
}

void DrawGoldTip(Canvas& c) {
    const Color rim = Shade(kGold, -0.35f);
    Lit(c, Circle{{88, 88}, 28}, Shade(kGold, -0.1f));  // a second coin behind
    Lit(c, Circle{{58, 60}, 46}, kGold, 4);
    c.Fill(Ring<Circle>{Circle{{58, 60}, 36}, 4}, rim);
    Flat(c, Star({58, 62}, 22, 9), Shade(kGold, 0.45f), 2.5f);
    c.Fill(Ellipse{{40, 36}, {11, 6}}, Color(1, 1, 1, 0.6f));
}

void DrawBoxTip(Canvas& c) {
    Lit(c, RoundRect{{16, 56}, {112, 112}, 8}, kWood);
    c.Fill(Capsule{{20, 84}, {108, 84}, 1.2f}, Color(0, 0, 0, 0.35f));
    Lit(c, RoundRect{{12, 28}, {116, 62}, 16}, Shade(kWood, 0.15f));
    // The bands run from the lid's top at y = 28 to the body's bottom at y = 112, so they must
    // follow both. The lock comes after them and straddles the lid's lower edge.
    for (float x : {30.0f, 86.0f}) Lit(c, RoundRect{{x, 28}, {x + 12, 112}, 2}, kGold, 2);
    Lit(c, RoundRect{{53, 48}, {75, 74}, 4}, kGold, 2.5f);
    c.Fill(Circle{{64, 58}, 3.2f}, kInk);
    c.Fill(Capsule{{64, 58}, {64, 67}, 1.6f}, kInk);
}

void DrawGridTip(Canvas& c) {
    const Color board{0.20f, 0.30f, 0.52f, 1};
    Lit(c, RoundRect{{10, 10}, {118, 118}, 14}, board, 4);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // Cells of 28 units at a step of 32 start at 18, 50 and 82 and end at 110, which
            // leaves gaps of 4 and an equal margin of 8 inside the board. The middle cell is
            // therefore centred on (64, 64), where the plus is drawn.
            const Vector2 min{18.0f + col * 32, 18.0f + row * 32};
            const bool highlight = row == 1 && col == 1;
            c.FillGradient(RoundRect{min, min + Vector2(28, 28), 5},
                           highlight ? Shade(kGold, 0.3f) : Color(0.72f, 0.82f, 0.94f),
                           highlight ? kGold : Color(0.52f, 0.64f, 0.82f));
        }
    c.Fill(Capsule{{56, 64}, {72, 64}, 3}, kWhite);  // "+": a new cell
    c.Fill(Capsule{{64, 56}, {64, 72}, 3}, kWhite);
}

}  // namespace zorby::tools
