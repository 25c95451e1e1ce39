#pragma once
// Base of the components that draw something in the 3D passes. Each frame the
// renderer asks every live one whose layer a camera draws to add its items to
// that camera's queue.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace Engine {

class RenderQueue;

// The camera a queue is being filled for.
struct RenderView {
    Vec3 position{0.0f};
    Vec3 forward{0.0f, 0.0f, 1.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};
    Vec3 right{1.0f, 0.0f, 0.0f};
    bool orthographic = false;

    // Distance used to order transparent items (along the view axis).
    float Depth(Vec3 p) const { return glm::dot(p - position, forward); }
    // Unit vector from a point toward the viewer (for camera-facing geometry).
    Vec3 ToViewer(Vec3 p) const { return orthographic ? -forward : SafeNormalize(position - p); }
};

class Renderable : public Component {
public:
    virtual void Submit(RenderQueue& queue, const RenderView& view) = 0;
};

}  // namespace Engine
