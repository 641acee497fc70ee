/*
 * Works out the signed distances of the larger shapes and does the pixel work of the canvas. Paint
 * samples a shape at each pixel centre, turns the distance into coverage and passes it to Blend,
 * which composites in premultiplied alpha; Pixel and ToRgba8 divide the alpha out again. The
 * placement and the clip are state that affects later painting, while Blit ignores both.
 */
#include "tools/icongen/Canvas.h"

#include <numbers>

namespace zorby::tools {

float Ellipse::operator()(Vector2 p) const {
    // Distance estimate from the implicit form divided by its gradient: exact enough at
    // the edge, which is all the anti-aliasing looks at.
    const Vector2 q = p - centre;
    const float k0 = Vector2(q.x / radii.x, q.y / radii.y).magnitude();
    const float k1 = Vector2(q.x / (radii.x * radii.x), q.y / (radii.y * radii.y)).magnitude();
    // At the centre k0 and k1 are both zero and the division would be 0 / 0; the nearest edge is
    // the shorter radius away.
    if (k1 < 1e-6f) return -std::min(radii.x, radii.y);
    // For a circle this is exact: radius 4 and distance 6 give k0 = 1.5 and k1 = 0.375, so 1.5 *
    // 0.5 / 0.375 = 2.
    return k0 * (k0 - 1.0f) / k1;
}

float RoundRect::operator()(Vector2 p) const {
    const Vector2 half = (max - min) * 0.5f;
    const Vector2 centre = min + half;
    // Capped at half the shorter side, so an oversized radius gives a pill shape.
    const float r = std::min({radius, half.x, half.y});
    // Measured from the centre of the corner arc. In a 10 x 10 box with radius 2, a point 7 right
    // of the centre has qx = 4 and qy = -3, which ends as 4 - 2 = 2 outside.
    const float qx = std::fabs(p.x - centre.x) - half.x + r;
    const float qy = std::fabs(p.y - centre.y) - half.y + r;
    const float outside = Vector2(std::max(qx, 0.0f), std::max(qy, 0.0f)).magnitude();
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

namespace {

float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float len2 = ab.sqrMagnitude();
    // Clamping keeps the nearest point on the segment; a zero-length one counts as the point `a`.
    const float t = len2 > 0.0f ? std::clamp(Vector2::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return (p - (a + ab * t)).magnitude();
}

}  // namespace

float Capsule::operator()(Vector2 p) const {
    return SegmentDistance(p, a, b) - radius;
}

float Polygon::operator()(Vector2 p) const {
    // Too few points to enclose an area, so everything is far outside and nothing gets painted.
    if (points.size() < 3) return 1e9f;
    float nearest = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Vector2 a = points[j], b = points[i];
        nearest = std::min(nearest, SegmentDistance(p, a, b));
        // Flips for each edge crossed by a ray to the right. Horizontal edges fail the first test,
        // so the division never meets a zero height.
        if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x)
            inside = !inside;
    }
    return inside ? -nearest : nearest;
}

Box Polygon::bounds() const {
    if (points.empty()) return {};
    Box b{points[0], points[0]};
    for (Vector2 p : points) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
}

Vector2 Rotate(Vector2 p, Vector2 centre, float degrees) {
    const float r = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    const Vector2 q = p - centre;
    return centre + Vector2(q.x * c - q.y * s, q.x * s + q.y * c);
}

Color Shade(Color c, float t) {
    const Color target = t >= 0.0f ? Color(1, 1, 1, c.a) : Color(0, 0, 0, c.a);
    return Color::Lerp(c, target, std::fabs(t));
}

Canvas::Canvas(int width, int height)
    : mWidth(width),
      mHeight(height),
      mClipX1(width),
      mClipY1(height),
      mPixels(static_cast<size_t>(width) * height, Color(0, 0, 0, 0)) {}

Canvas::Placement Canvas::Place(Vector2 origin, float scale) {
    const Vector2 previousOrigin = mOrigin;
    const float previousScale = mScale;
    // Must use the outer scale, before it is multiplied: at scale 2, an origin of (10, 0) moves 20
    // pixels.
    mOrigin = mOrigin + origin * mScale;
    mScale *= scale;
    return Placement(*this, previousOrigin, previousScale);
}

void Canvas::SetClip(int x0, int y0, int x1, int y1) {
    mClipX0 = std::clamp(x0, 0, mWidth);
    mClipY0 = std::clamp(y0, 0, mHeight);
    // Bounded below by the clamped left edge, so a reversed range becomes an empty clip.
    mClipX1 = std::clamp(x1, mClipX0, mWidth);
    mClipY1 = std::clamp(y1, mClipY0, mHeight);
}

void Canvas::Blend(int x, int y, Color color, float coverage) {
    const float a = std::clamp(color.a, 0.0f, 1.0f) * coverage;
    Color& d = mPixels[static_cast<size_t>(y) * mWidth + x];
    const float keep = 1.0f - a;
    // Source-over: the new colour is multiplied by its alpha here, and the stored one already is.
    d = {color.r * a + d.r * keep, color.g * a + d.g * keep, color.b * a + d.b * keep,
         a + d.a * keep};
}

void Canvas::Blit(const Canvas& source, int x, int y) {
    for (int sy = 0; sy < source.mHeight; ++sy) {
        const int ty = y + sy;
        if (ty < 0 || ty >= mHeight) continue;
        for (int sx = 0; sx < source.mWidth; ++sx) {
            const int tx = x + sx;
            if (tx < 0 || tx >= mWidth) continue;
            // Replaces the target, transparent pixels included, without blending.
            mPixels[static_cast<size_t>(ty) * mWidth + tx] =
                source.mPixels[static_cast<size_t>(sy) * source.mWidth + sx];
        }
    }
}

Color Canvas::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return {0, 0, 0, 0};
    const Color& p = mPixels[static_cast<size_t>(y) * mWidth + x];
    if (p.a <= 0.0f) return {0, 0, 0, 0};
    return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

std::vector<uint8_t> Canvas::ToRgba8() const {
    std::vector<uint8_t> out;
    out.reserve(mPixels.size() * 4);
    auto byte = [](float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x) {
            const Color c = Pixel(x, y);
            const uint8_t alpha = byte(c.a);
            // Fully transparent pixels are written as zero so equal pictures give equal bytes.
            if (alpha == 0) {
                out.insert(out.end(), {0, 0, 0, 0});
                continue;
            }
            out.insert(out.end(), {byte(c.r), byte(c.g), byte(c.b), alpha});
        }
    return out;
}

}  // namespace zorby::tools
