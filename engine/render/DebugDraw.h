#pragma once
// Development shapes queued from anywhere during a frame and drawn over the
// scene by the next render when debug drawing is on. When it is on, the renderer
// also calls every live component's OnDebugDraw first, so components can add
// their own shapes. The queue empties after each render either way.

#include "engine/math/Math.h"

#include <vector>

namespace Engine {

class Scene;

class DebugDraw {
public:
    static bool Enabled();
    static void SetEnabled(bool enabled);

    static void Line(Vec3 from, Vec3 to, Rgba colour = {});
    // Three great circles.
    static void WireSphere(Vec3 centre, float radius, Rgba colour = {});
    // An axis-aligned box.
    static void WireBox(Vec3 centre, Vec3 size, Rgba colour = {});

    struct Segment {
        Vec3 from, to;
        Rgba colour;
    };
    static const std::vector<Segment>& Segments();
    // Runs OnDebugDraw on the live components of the scene (each guarded).
    static void CollectFromScene(Scene& scene);
    static void Clear();
};

}  // namespace Engine
