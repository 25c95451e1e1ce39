#pragma once
// Where a frame can differ from the last one drawn when the same things are
// drawn from the same cameras and only instances, dynamic geometry or UI
// vertices changed: boxes of window pixels and of shadow-map texels. Every box
// is conservative: a pixel outside it is the pixel drawn last time. Internal to
// engine/render.

#include "engine/math/Math.h"

#include <cstdint>

namespace Engine {

struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels from the bottom left, the far edges excluded

    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    int64_t Area() const { return Empty() ? 0 : int64_t(x1 - x0) * (y1 - y0); }
    // Grows to cover `b` as well.
    void Add(const PixelBox& b);
    PixelBox Within(const PixelBox& b) const;
};

// The pixels of `view` (a viewport, or a shadow map's texels) that a box of
// model space drawn with `mvp` can touch, `margin` pixels wider; all of `view`
// when a corner is at or behind the eye.
PixelBox ProjectedBox(const Mat4& mvp, Vec3 min, Vec3 max, const PixelBox& view, int margin);

// The light's depth (0 nearest, 1 farthest) of the nearest corner of a model box drawn with `mvp`.
float NearestLightDepth(const Mat4& mvp, Vec3 min, Vec3 max);

// The part of the light's box behind changed shadow-map texels: the world
// points whose shadow can change, from the nearest depth of what changed on.
// A point is origin + u * across + v * up + s * deep, for u, v, s in the
// light's normalised coordinates.
struct ShadowColumn {
    Vec3 origin{0.0f}, across{0.0f}, up{0.0f}, deep{0.0f};
    Mat4 toWorld{1.0f};  // the same map as a matrix
    float u0 = 0, u1 = 0, v0 = 0, v1 = 0, s0 = 0, s1 = 1;
};
ShadowColumn ColumnOf(const Mat4& lightViewProjection, int mapSize, const PixelBox& texels, float nearest);

// The window pixels where the column can meet a box of world space drawn with
// `viewProjection`: empty when they do not meet.
PixelBox ShadowedBox(const ShadowColumn& column, Vec3 min, Vec3 max, const Mat4& viewProjection,
                     const PixelBox& view);

// The same for a triangle given in the light's normalised coordinates: the
// part of it inside the column.
PixelBox ShadowedTriangle(const ShadowColumn& column, const Vec3 (&triangle)[3], const Mat4& viewProjection,
                          const PixelBox& view);

// True when a triangle in the light's normalised coordinates lies wholly to one
// side of the column: a quick test before the exact one.
bool OutsideColumn(const ShadowColumn& column, const Vec3 (&triangle)[3]);

// The world box around a model box placed by `model`.
void WorldBox(const Mat4& model, Vec3 min, Vec3 max, Vec3& worldMin, Vec3& worldMax);

}  // namespace Engine
