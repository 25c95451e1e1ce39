#pragma once
// A camera-facing line through a list of points, in world space or in the
// object's local space. Width goes linearly from start to end; the colour is the
// material's.

#include "engine/render/Material.h"
#include "engine/render/Renderable.h"
#include "engine/scene/Fields.h"

#include <cstdint>
#include <vector>

namespace Engine {

class LineStrip : public Renderable {
public:
    std::vector<Vec3> positions;
    float startWidth = 0.05f;  // scene units
    float endWidth = 0.05f;    // scene units
    Material material{Rgba{}, "", false, BlendMode::Opaque, true};
    bool useWorldSpace = true;
    bool loop = false;        // join the last point back to the first
    float shadowBias = 0.0f;  // kept for data written for it; lines cast no shadows

    template <class V>
    void Fields(V& v) {
        v("positions", positions);
        v("startWidth", startWidth);
        v("endWidth", endWidth);
        v("material", material);
        v("useWorldSpace", useWorldSpace);
        v("loop", loop);
        v("shadowBias", shadowBias);
    }

    int32_t PositionCount() const { return static_cast<int32_t>(positions.size()); }
    // New points are at the origin; shrinking drops the last ones.
    void SetPositionCount(int32_t count);
    // Throws std::out_of_range for an index outside 0..PositionCount()-1.
    void SetPosition(int32_t index, Vec3 position);
    Vec3 GetPosition(int32_t index) const;
    void SetWidth(float start, float end) {
        startWidth = start;
        endWidth = end;
    }

    void Submit(RenderQueue& queue, const RenderView& view) override;
};

}  // namespace Engine
