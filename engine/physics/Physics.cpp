/*
 * Passes a ray to the active world; without one it clears the hit, so no stale result remains, and
 * reports a miss.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace Engine::Physics {

bool RayCast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RaycastHit& hit) {
    PhysicsWorld* world = PhysicsWorld::Active();
    if (world == nullptr) {
        hit = RaycastHit{};
        return false;
    }
    return world->RayCast(origin, direction, maxDistance, layerMask, hit);
}

}  // namespace Engine::Physics
