#include "engine/render/detail/Damage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {
namespace {

constexpr float kNearEye = 1e-4f;  // clip w below this: a corner at or behind the eye

Vec3 Corner(Vec3 min, Vec3 max, int i) {
    return Vec3(i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z);
}

// The pixels of `view` under normalised device points from `lo` to `hi`.
PixelBox BoxOver(Vec2 lo, Vec2 hi, const PixelBox& view, int margin) {
    const float w = float(view.x1 - view.x0), h = float(view.y1 - view.y0);
    PixelBox b;
    b.x0 = static_cast<int>(std::floor(float(view.x0) + (lo.x * 0.5f + 0.5f) * w)) - margin;
    b.y0 = static_cast<int>(std::floor(float(view.y0) + (lo.y * 0.5f + 0.5f) * h)) - margin;
    b.x1 = static_cast<int>(std::ceil(float(view.x0) + (hi.x * 0.5f + 0.5f) * w)) + margin;
    b.y1 = static_cast<int>(std::ceil(float(view.y0) + (hi.y * 0.5f + 0.5f) * h)) + margin;
    return b.Within(view);
}

// The pixels of `view` under `points` drawn with `m`, `margin` wider; all of
// `view` when one is at or behind the eye. Points in front of the eye project
// to a convex shape inside the box of their projections.
PixelBox BoxOfPoints(const Mat4& m, const Vec3* points, int n, const PixelBox& view, int margin) {
    Vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (int i = 0; i < n; ++i) {
        const Vec4 clip = m * Vec4(points[i], 1.0f);
        if (!(clip.w > kNearEye)) return view;
        const Vec2 p(clip.x / clip.w, clip.y / clip.w);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return BoxOver(lo, hi, view, margin);
}

}  // namespace

void PixelBox::Add(const PixelBox& b) {
    if (b.Empty()) return;
    if (Empty()) {
        *this = b;
        return;
    }
    x0 = std::min(x0, b.x0);
    y0 = std::min(y0, b.y0);
    x1 = std::max(x1, b.x1);
    y1 = std::max(y1, b.y1);
}

PixelBox PixelBox::Within(const PixelBox& b) const {
    PixelBox r{std::max(x0, b.x0), std::max(y0, b.y0), std::min(x1, b.x1), std::min(y1, b.y1)};
    return r.Empty() ? PixelBox{} : r;
}

PixelBox ProjectedBox(const Mat4& mvp, Vec3 min, Vec3 max, const PixelBox& view, int margin) {
    Vec3 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = Corner(min, max, i);
    return BoxOfPoints(mvp, corners, 8, view, margin);
}

float NearestLightDepth(const Mat4& mvp, Vec3 min, Vec3 max) {
    float nearest = std::numeric_limits<float>::max();
    for (int i = 0; i < 8; ++i) {
        const Vec4 clip = mvp * Vec4(Corner(min, max, i), 1.0f);
        nearest = std::min(nearest, clip.z / clip.w * 0.5f + 0.5f);
    }
    return nearest;
}

ShadowColumn ColumnOf(const Mat4& lightViewProjection, int mapSize, const PixelBox& texels, float nearest) {
    // The light's projection is orthographic: world points are an affine map of its coordinates.
    const Mat4 inverse = glm::inverse(lightViewProjection);
    ShadowColumn c;
    c.toWorld = inverse;
    const Vec4 o = inverse * Vec4(0.0f, 0.0f, 0.0f, 1.0f);
    c.origin = Vec3(o) / o.w;
    c.across = Vec3(inverse * Vec4(1.0f, 0.0f, 0.0f, 0.0f)) / o.w;
    c.up = Vec3(inverse * Vec4(0.0f, 1.0f, 0.0f, 0.0f)) / o.w;
    c.deep = Vec3(inverse * Vec4(0.0f, 0.0f, 1.0f, 0.0f)) / o.w;
    const float size = float(mapSize);
    c.u0 = float(texels.x0) / size * 2.0f - 1.0f;
    c.u1 = float(texels.x1) / size * 2.0f - 1.0f;
    c.v0 = float(texels.y0) / size * 2.0f - 1.0f;
    c.v1 = float(texels.y1) / size * 2.0f - 1.0f;
    // Somewhat nearer than what changed: the compare's bias and the map's depth offset.
    c.s0 = std::max(-1.0f, nearest * 2.0f - 1.0f - 0.02f);
    c.s1 = 1.0f;
    return c;
}

PixelBox ShadowedBox(const ShadowColumn& c, Vec3 min, Vec3 max, const Mat4& viewProjection,
                     const PixelBox& view) {
    // On each world axis the column's slice at depth s spans origin + s * deep
    // plus [lo, hi]; the depths where it overlaps the box on every axis.
    float s0 = c.s0, s1 = c.s1;
    for (int k = 0; k < 3; ++k) {
        const float lo =
            std::min(c.u0 * c.across[k], c.u1 * c.across[k]) + std::min(c.v0 * c.up[k], c.v1 * c.up[k]);
        const float hi =
            std::max(c.u0 * c.across[k], c.u1 * c.across[k]) + std::max(c.v0 * c.up[k], c.v1 * c.up[k]);
        // Overlap: origin + s * deep + lo <= max and origin + s * deep + hi >= min.
        const float below = max[k] - c.origin[k] - lo, above = min[k] - c.origin[k] - hi;
        const float d = c.deep[k];
        if (std::abs(d) < 1e-9f) {
            if (below < 0.0f || above > 0.0f) return {};
            continue;
        }
        float a = above / d, b = below / d;
        if (d < 0.0f) std::swap(a, b);
        s0 = std::max(s0, a);
        s1 = std::min(s1, b);
    }
    if (s0 > s1) return {};
    Vec3 corners[8];
    for (int i = 0; i < 8; ++i) {
        corners[i] = c.origin + (i & 1 ? c.u1 : c.u0) * c.across + (i & 2 ? c.v1 : c.v0) * c.up +
                     (i & 4 ? s1 : s0) * c.deep;
    }
    return BoxOfPoints(viewProjection, corners, 8, view, 1);
}

PixelBox ShadowedTriangle(const ShadowColumn& c, const Vec3 (&triangle)[3], const Mat4& viewProjection,
                          const PixelBox& view) {
    // Clipped by the column's six faces in turn; a triangle keeps at most nine corners.
    constexpr int kMost = 9;
    Vec3 polygon[kMost], clipped[kMost];
    int n = 3;
    for (int i = 0; i < 3; ++i)
        polygon[i] = triangle[i];
    const float bounds[3][2] = {{c.u0, c.u1}, {c.v0, c.v1}, {c.s0, c.s1}};
    for (int axis = 0; axis < 3 && n > 0; ++axis) {
        for (int side = 0; side < 2 && n > 0; ++side) {
            const float limit = bounds[axis][side];
            // Inside: at or above the low face, at or below the high one.
            auto inside = [&](const Vec3& p) { return side == 0 ? p[axis] >= limit : p[axis] <= limit; };
            int m = 0;
            for (int i = 0; i < n; ++i) {
                const Vec3& a = polygon[i];
                const Vec3& b = polygon[(i + 1) % n];
                if (inside(a)) clipped[m++] = a;
                if (inside(a) != inside(b))
                    clipped[m++] = a + (b - a) * ((limit - a[axis]) / (b[axis] - a[axis]));
            }
            n = m;
            for (int i = 0; i < n; ++i)
                polygon[i] = clipped[i];
        }
    }
    if (n == 0) return {};
    return BoxOfPoints(viewProjection * c.toWorld, polygon, n, view, 1);
}

bool OutsideColumn(const ShadowColumn& c, const Vec3 (&t)[3]) {
    const Vec3 lo = glm::min(t[0], glm::min(t[1], t[2])), hi = glm::max(t[0], glm::max(t[1], t[2]));
    return hi.x < c.u0 || lo.x > c.u1 || hi.y < c.v0 || lo.y > c.v1 || hi.z < c.s0 || lo.z > c.s1;
}

void WorldBox(const Mat4& model, Vec3 min, Vec3 max, Vec3& worldMin, Vec3& worldMax) {
    worldMin = Vec3(std::numeric_limits<float>::max());
    worldMax = Vec3(-std::numeric_limits<float>::max());
    for (int i = 0; i < 8; ++i) {
        const Vec3 p = Vec3(model * Vec4(Corner(min, max, i), 1.0f));
        worldMin = glm::min(worldMin, p);
        worldMax = glm::max(worldMax, p);
    }
}

}  // namespace Engine
