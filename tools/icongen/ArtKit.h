#pragma once
// The palette and outlined-shape helpers every picture of the atlas draws with, so that
// soldiers, tips and skills share one look.
#include <cmath>
#include <numbers>

#include "tools/icongen/Canvas.h"

namespace zorby::tools::art {

inline const Color kInk{0.13f, 0.11f, 0.16f, 1};
inline const Color kSkin{0.98f, 0.80f, 0.64f, 1};
inline const Color kSteel{0.78f, 0.81f, 0.87f, 1};
inline const Color kGold{0.98f, 0.78f, 0.24f, 1};
inline const Color kWood{0.62f, 0.38f, 0.18f, 1};
inline const Color kWhite{0.97f, 0.96f, 0.92f, 1};
inline constexpr float kLine = 3.0f;
inline const Vector2 kCentre{64, 64};

// An outlined shape, lit from above.
template <class S>
void Lit(Canvas& c, const S& shape, Color fill, float line = kLine) {
    c.Fill(Grown<S>{shape, line}, kInk);
    c.FillGradient(shape, Shade(fill, 0.22f), Shade(fill, -0.18f));
}

// An outlined shape in one flat colour.
template <class S>
void Flat(Canvas& c, const S& shape, Color fill, float line = kLine) {
    c.FillOutlined(shape, fill, kInk, line);
}

// A box shape for cutting domes and arcs: everything above `y`.
inline RoundRect Above(float y) {
    return {{-64, -64}, {192, y}, 0};
}

inline Polygon Star(Vector2 centre, float outer, float inner, int points = 5) {
    Polygon star;
    for (int i = 0; i < points * 2; ++i) {
        const float angle = std::numbers::pi_v<float> * (i / static_cast<float>(points) - 0.5f);
        const float r = i % 2 == 0 ? outer : inner;
        star.points.push_back(centre + Vector2(std::cos(angle), std::sin(angle)) * r);
    }
    return star;
}

inline Polygon Turned(Polygon shape, Vector2 about, float degrees) {
    for (Vector2& p : shape.points) p = Rotate(p, about, degrees);
    return shape;
}

inline Capsule Turned(Capsule shape, Vector2 about, float degrees) {
    return {Rotate(shape.a, about, degrees), Rotate(shape.b, about, degrees), shape.radius};
}

}  // namespace zorby::tools::art
