#pragma once
// A ribbon left behind by its object: a point is dropped whenever the object
// has moved `minVertexDistance`, and each point lives `time` seconds of scaled
// time. Reactivating the object starts a fresh trail (no streak across the gap).

#include "engine/render/Material.h"
#include "engine/render/Renderable.h"
#include "engine/scene/Fields.h"

#include <deque>

namespace Engine {

class TrailEffect : public Renderable {
public:
    TrailEffect();

    float time = 0.5f;         // seconds a point stays
    float startWidth = 0.25f;  // scene units at the object
    float endWidth = 0.0f;     // scene units at the oldest point
    Rgba startColour{1.0f, 1.0f, 1.0f, 0.8f};
    Rgba endColour{1.0f, 1.0f, 1.0f, 0.0f};
    float minVertexDistance = 0.1f;  // scene units between dropped points
    bool emitting = true;            // drop new points
    BlendMode blend = BlendMode::Transparent;

    template <class V>
    void Fields(V& v) {
        v("time", time);
        v("startWidth", startWidth);
        v("endWidth", endWidth);
        v("startColour", startColour);
        v("endColour", endColour);
        v("minVertexDistance", minVertexDistance);
        v("emitting", emitting);
        v("blend", blend);
    }

    void Clear() { points_.clear(); }
    size_t PointCount() const { return points_.size(); }

    void Submit(RenderQueue& queue, const RenderView& view) override;

protected:
    void OnEnable() override { Clear(); }
    void LateUpdate() override;

private:
    struct Point {
        Vec3 position;
        double born;  // scaled seconds
    };
    std::deque<Point> points_;
};

}  // namespace Engine
