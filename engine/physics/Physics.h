#pragma once
// Queries on the active physics world (PhysicsWorld::Active()), for code that
// does not hold the world itself.

#include "engine/math/Math.h"
#include "engine/physics/RaycastHit.h"

#include <cstdint>
#include <limits>

namespace Engine::Physics {

inline constexpr uint32_t kAllLayers = 0xffffffffu;
inline constexpr float kUnlimited = std::numeric_limits<float>::infinity();

// PhysicsWorld::RayCast on the active world; false when there is none.
bool RayCast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RaycastHit& hit);

}  // namespace Engine::Physics
