/*
 * Turns a line of points into quads that face the viewer. Each point yields two vertices pushed
 * apart across the line, and each neighbouring pair of points is joined by two triangles.
 */
#include "engine/render/detail/Ribbon.h"

#include "engine/render/RenderQueue.h"
#include "engine/render/Renderable.h"

namespace Engine {

void AppendRibbon(RenderQueue& queue, const RenderView& view, const std::vector<Vec3>& points,
                  const RibbonStyle& style) {
    if (points.size() < 2) return;
    std::vector<DynamicVertex>& verts = queue.Vertices();
    uint32_t base = queue.VertexBase();
    size_t n = points.size();
    Vec3 lastSide(0.0f);
    for (size_t i = 0; i < n; ++i) {
        Vec3 p = points[i];
        Vec3 along = i + 1 < n ? points[i + 1] - p : p - points[i - 1];
        // Interior points take the direction between their neighbours, so the quads on both sides
        // share one edge.
        if (i > 0 && i + 1 < n) along = points[i + 1] - points[i - 1];
        Vec3 side = SafeNormalize(glm::cross(along, view.ToViewer(p)));
        // A zero side has no direction to widen along, so the previous one is reused, or the
        // view's right at the start.
        if (side == Vec3(0.0f)) side = lastSide == Vec3(0.0f) ? view.right : lastSide;
        lastSide = side;
        float t = static_cast<float>(i) / static_cast<float>(n - 1);
        float half = 0.5f * (style.startWidth + (style.endWidth - style.startWidth) * t);
        Vec4 colour = style.startColour + (style.endColour - style.startColour) * t;
        verts.push_back({p - side * half, Vec2(t, 0.0f), colour});
        verts.push_back({p + side * half, Vec2(t, 1.0f), colour});
    }
    for (uint32_t i = 0; i + 1 < n; ++i) {
        // With base 10 and i = 1, a is 12: triangles 12, 13, 15 and 12, 15, 14.
        uint32_t a = base + 2 * i;
        queue.AddIndices({a, a + 1, a + 3, a, a + 3, a + 2});
    }
}

}  // namespace Engine
