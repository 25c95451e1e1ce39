#include "engine/render/TrailEffect.h"

#include "engine/render/RenderQueue.h"
#include "engine/render/Ribbon.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"

namespace Engine {

TrailEffect::TrailEffect() {
    ReceiveFrameCallbacks(kLateUpdate);
}

void TrailEffect::LateUpdate() {
    double now = Time::ScaledTime();
    while (!points_.empty() && now - points_.front().born > static_cast<double>(time))
        points_.pop_front();
    if (!emitting) return;
    Vec3 p = GetTransform().Position();
    if (points_.empty() || glm::distance(points_.back().position, p) >= minVertexDistance) {
        points_.push_back({p, now});
    }
}

void TrailEffect::Submit(RenderQueue& queue, const RenderView& view) {
    if (points_.empty()) return;
    // Oldest first in storage; the ribbon runs from the object back to the oldest point.
    std::vector<Vec3> line;
    line.reserve(points_.size() + 1);
    Vec3 head = GetTransform().Position();
    line.push_back(head);
    for (auto it = points_.rbegin(); it != points_.rend(); ++it) {
        if (it->position != line.back()) line.push_back(it->position);
    }
    RibbonStyle style{startWidth, endWidth, Vec4(startColour.r, startColour.g, startColour.b, startColour.a),
                      Vec4(endColour.r, endColour.g, endColour.b, endColour.a)};
    AppendRibbon(queue, view, line, style);
    queue.EndDynamic(DrawState{DrawKind::Ribbon, false, blend, true, nullptr}, view.Depth(head));
}

}  // namespace Engine
