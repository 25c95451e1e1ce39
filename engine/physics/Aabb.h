#pragma once
// An axis-aligned box in world space, e.g. the bounds of a collider.

#include "engine/math/Math.h"

namespace Engine {

struct Aabb {
    Vec3 min{0.0f};
    Vec3 max{0.0f};

    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
    bool Contains(Vec3 p) const {
        return glm::all(glm::greaterThanEqual(p, min)) && glm::all(glm::lessThanEqual(p, max));
    }
    // The point of the box nearest to `p`: p itself when it is inside.
    Vec3 ClosestPoint(Vec3 p) const { return glm::clamp(p, min, max); }
};

}  // namespace Engine
