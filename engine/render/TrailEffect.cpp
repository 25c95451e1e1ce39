#include "engine/render/TrailEffect.h"

#include "engine/render/RenderQueue.h"
#include "engine/render/detail/Ribbon.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace Engine {

TrailEffect::TrailEffect() {
    ReceiveFrameCallbacks(kLateUpdate);
}

void TrailEffect::OnEdited() {
    // A point a frame at 60 frames a second for as long as points live: the
    // ring seldom has to grow during a race.
    if (count_ > 0) return;
    const float points = std::clamp(time * 60.0f, 0.0f, 4096.0f);
    ring_.resize(std::max<size_t>(16, static_cast<size_t>(std::ceil(points)) + 2));
    line_.reserve(ring_.size() + 1);
}

void TrailEffect::Push(Point p) {
    if (count_ == ring_.size()) {
        // Full: unrolled into a ring twice the size.
        std::vector<Point> larger;
        larger.reserve(std::max<size_t>(16, 2 * ring_.size()));
        for (size_t i = 0; i < count_; ++i)
            larger.push_back(At(i));
        larger.resize(larger.capacity());
        ring_ = std::move(larger);
        first_ = 0;
    }
    ring_[(first_ + count_) % ring_.size()] = p;
    ++count_;
}

void TrailEffect::LateUpdate() {
    double now = Time::ScaledTime();
    while (count_ > 0 && now - At(0).born > static_cast<double>(time)) {
        first_ = (first_ + 1) % ring_.size();
        --count_;
    }
    if (!emitting) return;
    Vec3 p = GetTransform().Position();
    if (count_ == 0 || glm::distance(At(count_ - 1).position, p) >= minVertexDistance) Push({p, now});
}

void TrailEffect::Submit(RenderQueue& queue, const RenderView& view) {
    if (count_ == 0) return;
    // Oldest first in storage; the ribbon runs from the object back to the oldest point.
    std::vector<Vec3>& line = line_;
    line.clear();
    Vec3 head = GetTransform().Position();
    line.push_back(head);
    for (size_t i = count_; i-- > 0;) {
        if (At(i).position != line.back()) line.push_back(At(i).position);
    }
    RibbonStyle style{startWidth, endWidth, Vec4(startColour.r, startColour.g, startColour.b, startColour.a),
                      Vec4(endColour.r, endColour.g, endColour.b, endColour.a)};
    AppendRibbon(queue, view, line, style);
    queue.EndDynamic(DrawState{DrawKind::Ribbon, false, blend, true, nullptr}, view.Depth(head));
}

}  // namespace Engine
