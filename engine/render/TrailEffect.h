#pragma once
// A ribbon left behind by its object: a point is dropped whenever the object
// has moved `minVertexDistance`, and each point lives `time` seconds of scaled
// time. Reactivating the object starts a fresh trail (no streak across the gap).

#include "engine/render/Material.h"
#include "engine/render/Renderable.h"
#include "engine/scene/Fields.h"

#include <vector>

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

    void Clear() { count_ = 0; }
    size_t PointCount() const { return count_; }

    void Submit(RenderQueue& queue, const RenderView& view) override;

protected:
    void OnEdited() override;  // sizes the storage from the fields just read
    void OnEnable() override { Clear(); }
    void LateUpdate() override;

private:
    struct Point {
        Vec3 position;
        double born;  // scaled seconds
    };
    // The points, oldest first, in a ring: a trail that keeps its length
    // allocates nothing from frame to frame.
    Point& At(size_t i) { return ring_[(first_ + i) % ring_.size()]; }
    void Push(Point p);
    std::vector<Point> ring_;
    size_t first_ = 0;
    size_t count_ = 0;
    std::vector<Vec3> line_;  // Submit's, kept for its storage
};

}  // namespace Engine
