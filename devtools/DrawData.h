#pragma once
// One queued debug shape of the GizmosDrawer.

#include "engine/math/Math.h"

#include <cstdint>

namespace Util {

enum class DrawShape : int32_t {
    BoxCast = 0,
    SphereCast = 1,
    CapsuleCast = 2,
    Cube = 3,
    WireCube = 4,
    Sphere = 5,
    WireSphere = 6,
};

struct DrawData {
    DrawShape shape = DrawShape::WireCube;
    Engine::Rgba color;
    Engine::Vec3 start{0.0f};
    Engine::Vec3 direction{0.0f};
    Engine::Vec3 size{0.0f};
    float radius = 0.0f;
    float hitDistance = 0.0f;
    float duration = 0.0f;  // seconds the shape stays; 0 draws it once
    Engine::Vec3 point1{0.0f};
    Engine::Vec3 point2{0.0f};
};

}  // namespace Util
