/*
 * Queues coloured line segments for debug drawing and builds spheres and boxes out of them. The
 * switch and the queue share one state object fetched from Context. Segments are added only
 * through Line, which tests the switch, so shapes requested while it is off leave nothing behind.
 * Switching off does not empty the queue; Clear does.
 */
#include "engine/render/DebugDraw.h"

#include "engine/scene/Scene.h"
#include "engine/util/Context.h"

#include <cmath>

namespace Engine {
namespace {

struct DebugState {
    bool enabled = false;
    std::vector<DebugDraw::Segment> segments;
};

DebugState& State() {
    return Context::Get<DebugState>();
}

}  // namespace

bool DebugDraw::Enabled() {
    return State().enabled;
}
void DebugDraw::SetEnabled(bool enabled) {
    State().enabled = enabled;
}
const std::vector<DebugDraw::Segment>& DebugDraw::Segments() {
    return State().segments;
}
void DebugDraw::Clear() {
    State().segments.clear();
}

void DebugDraw::Line(Vec3 from, Vec3 to, Rgba colour) {
    if (State().enabled) State().segments.push_back({from, to, colour});
}

void DebugDraw::WireSphere(Vec3 centre, float radius, Rgba colour) {
    constexpr int kSteps = 24;
    for (int axis = 0; axis < 3; ++axis) {
        Vec3 prev(0.0f);
        // Runs to kSteps inclusive: 25 points make 24 segments, the first point only setting prev
        // and the last closing the circle.
        for (int i = 0; i <= kSteps; ++i) {
            float a = 2.0f * kPi * static_cast<float>(i) / kSteps;
            Vec3 p(0.0f);
            p[(axis + 1) % 3] = std::cos(a) * radius;
            p[(axis + 2) % 3] = std::sin(a) * radius;
            if (i > 0) Line(centre + prev, centre + p, colour);
            prev = p;
        }
    }
}

void DebugDraw::WireBox(Vec3 centre, Vec3 size, Rgba colour) {
    Vec3 h = size * 0.5f;
    auto corner = [&](int i) {
        return centre + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    };
    for (int i = 0; i < 8; ++i) {
        for (int bit : {1, 2, 4}) {
            // Corner numbers hold one bit per axis, and an edge joins two corners differing in one
            // bit. Starting only where that bit is clear draws each of the 12 edges once: 0 to 1,
            // not 1 to 0.
            if ((i & bit) == 0) Line(corner(i), corner(i | bit), colour);
        }
    }
}

void DebugDraw::CollectFromScene(Scene& scene) {
    if (!State().enabled) return;
    std::vector<Component*> all;
    scene.FindObjectsOfType(all);
    for (Component* c : all) {
        if (c->IsActiveAndEnabled()) Scene::Guard(*c, "OnDebugDraw", [c] { c->OnDebugDraw(); });
    }
}

}  // namespace Engine
