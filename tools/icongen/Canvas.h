#pragma once
// A small software rasteriser for the icon atlas: shapes given as signed distances, painted
// with anti-aliased edges over an RGBA canvas.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"

namespace zorby::tools {

using engine::Color;
using engine::Vector2;

// Axis-aligned bounds in drawing units.
struct Box {
    Vector2 min, max;
    Box Grown(float by) const { return {{min.x - by, min.y - by}, {max.x + by, max.y + by}}; }
};

// Every shape is a function of a point giving its signed distance to the edge (negative
// inside) in drawing units, plus its bounds. Coordinates run right and DOWN, as in the image.
struct Circle {
    Vector2 centre;
    float radius;
    float operator()(Vector2 p) const { return (p - centre).magnitude() - radius; }
    Box bounds() const { return Box{centre, centre}.Grown(radius); }
};

struct Ellipse {
    Vector2 centre, radii;
    float operator()(Vector2 p) const;
    Box bounds() const { return {centre - radii, centre + radii}; }
};

struct RoundRect {
    Vector2 min, max;
    float radius = 0;
    float operator()(Vector2 p) const;
    Box bounds() const { return {min, max}; }
};

// A thick line with round ends.
struct Capsule {
    Vector2 a, b;
    float radius;
    float operator()(Vector2 p) const;
    Box bounds() const {
        return Box{{std::min(a.x, b.x), std::min(a.y, b.y)},
                   {std::max(a.x, b.x), std::max(a.y, b.y)}}
            .Grown(radius);
    }
};

// A closed polygon, either winding; self-crossing ones fill by the even-odd rule.
struct Polygon {
    std::vector<Vector2> points;
    float operator()(Vector2 p) const;
    Box bounds() const;
};

// A band of `width` centred on another shape's edge: its outline.
template <class S>
struct Ring {
    S shape;
    float width;
    float operator()(Vector2 p) const { return std::fabs(shape(p)) - width * 0.5f; }
    Box bounds() const { return shape.bounds().Grown(width * 0.5f); }
};

// The part of `a` that lies inside `b`.
template <class A, class B>
struct Intersection {
    A a;
    B b;
    float operator()(Vector2 p) const { return std::max(a(p), b(p)); }
    Box bounds() const { return a.bounds(); }
};

// `a` with `b` cut out of it.
template <class A, class B>
struct Difference {
    A a;
    B b;
    float operator()(Vector2 p) const { return std::max(a(p), -b(p)); }
    Box bounds() const { return a.bounds(); }
};

// `shape` grown outward by `by` (shrunk for a negative value).
template <class S>
struct Grown {
    S shape;
    float by;
    float operator()(Vector2 p) const { return shape(p) - by; }
    Box bounds() const { return shape.bounds().Grown(std::max(by, 0.0f)); }
};

// `p` turned by `degrees` (clockwise on screen) about `centre`.
Vector2 Rotate(Vector2 p, Vector2 centre, float degrees);
// The same colour, lighter (t > 0, towards white) or darker (t < 0, towards black).
Color Shade(Color c, float t);

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return mWidth; }
    int height() const { return mHeight; }

    // Drawing units map to pixels as `pixel = origin + units * scale`; a placement lasts
    // until the returned guard goes, so a drawing can be reused at another place and size.
    class Placement {
    public:
        ~Placement() {
            mCanvas.mOrigin = mOrigin;
            mCanvas.mScale = mScale;
        }
        Placement(const Placement&) = delete;
        Placement& operator=(const Placement&) = delete;

    private:
        friend class Canvas;
        Placement(Canvas& c, Vector2 origin, float scale)
            : mCanvas(c), mOrigin(origin), mScale(scale) {}
        Canvas& mCanvas;
        Vector2 mOrigin;
        float mScale;
    };
    // Places drawing unit (0, 0) at unit `origin` of the current placement, `scale` times as big.
    [[nodiscard]] Placement Place(Vector2 origin, float scale);

    // Only pixels in [x0, x1) x [y0, y1) are painted from now on.
    void SetClip(int x0, int y0, int x1, int y1);

    // Paints `shape` in a colour (straight alpha), its edge anti-aliased.
    template <class S>
    void Fill(const S& shape, Color color) {
        Paint(shape, [color](Vector2) { return color; });
    }
    // Paints `shape` with a vertical gradient over its bounds.
    template <class S>
    void FillGradient(const S& shape, Color top, Color bottom) {
        const Box b = shape.bounds();
        const float span = std::max(b.max.y - b.min.y, 1e-3f);
        Paint(shape, [=](Vector2 p) { return Color::Lerp(top, bottom, (p.y - b.min.y) / span); });
    }
    // Paints `shape` with an outline of `line` colour and `width` around it.
    template <class S>
    void FillOutlined(const S& shape, Color fill, Color line, float width) {
        Fill(Grown<S>{shape, width}, line);
        Fill(shape, fill);
    }

    // Copies `source` pixel for pixel with its top-left corner at (x, y).
    void Blit(const Canvas& source, int x, int y);
    // The pixel at (x, y) in straight alpha; transparent outside the canvas.
    Color Pixel(int x, int y) const;
    // Row-major 8-bit RGBA, top row first, straight alpha.
    std::vector<uint8_t> ToRgba8() const;

private:
    template <class S, class ColorAt>
    void Paint(const S& shape, ColorAt colorAt) {
        const Box b = shape.bounds();
        const int x0 =
            std::max(mClipX0, static_cast<int>(std::floor(mOrigin.x + b.min.x * mScale)) - 1);
        const int y0 =
            std::max(mClipY0, static_cast<int>(std::floor(mOrigin.y + b.min.y * mScale)) - 1);
        const int x1 =
            std::min(mClipX1, static_cast<int>(std::ceil(mOrigin.x + b.max.x * mScale)) + 1);
        const int y1 =
            std::min(mClipY1, static_cast<int>(std::ceil(mOrigin.y + b.max.y * mScale)) + 1);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Vector2 p{(x + 0.5f - mOrigin.x) / mScale, (y + 0.5f - mOrigin.y) / mScale};
                // Distance in pixels: half a pixel either side of the edge blends.
                const float coverage = std::clamp(0.5f - shape(p) * mScale, 0.0f, 1.0f);
                if (coverage > 0.0f) Blend(x, y, colorAt(p), coverage);
            }
    }
    void Blend(int x, int y, Color color, float coverage);

    int mWidth, mHeight;
    int mClipX0 = 0, mClipY0 = 0, mClipX1, mClipY1;
    Vector2 mOrigin{0, 0};
    float mScale = 1.0f;
    std::vector<Color> mPixels;  // premultiplied alpha
};

}  // namespace zorby::tools
