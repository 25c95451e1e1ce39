#pragma once
// Camera-facing strips through a list of points: the geometry of trails and line
// strips. Width and colour go linearly from the first point to the last.

#include "engine/math/Math.h"

#include <vector>

namespace Engine {

class RenderQueue;
struct RenderView;

struct RibbonStyle {
    float startWidth = 0.1f;  // scene units
    float endWidth = 0.1f;    // scene units
    Vec4 startColour{1.0f};
    Vec4 endColour{1.0f};
};

// Appends the ribbon's triangles to the queue's dynamic geometry (the caller ends
// the item). Fewer than two distinct points add nothing.
void AppendRibbon(RenderQueue& queue, const RenderView& view, const std::vector<Vec3>& points,
                  const RibbonStyle& style);

}  // namespace Engine
