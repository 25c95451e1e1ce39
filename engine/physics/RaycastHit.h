#pragma once
// The nearest hit of a ray cast.

#include "engine/math/Math.h"

namespace Engine {

class Collider;

struct RaycastHit {
    Vec3 point{0.0f};       // where the ray meets the collider (world)
    Vec3 normal{0.0f};      // surface normal there, on the side the ray came from
    float distance = 0.0f;  // from the ray's origin to `point` (units)
    // The collider hit. Valid until it is destroyed; keep a Ref<Collider> to hold it longer.
    Collider* collider = nullptr;
};

}  // namespace Engine
