/*
 * Opens PhysicsWorld's lookups from Bullet objects back to engine objects to classes derived from
 * PhysicsTrace.
 */
#include "engine/physics/PhysicsTrace.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"

namespace Engine {

uint32_t PhysicsTrace::LayersOf(const btCollisionObject& object) {
    return PhysicsWorld::LayersOf(object);
}

int PhysicsTrace::ChildLayer(const btCollisionObject& object, int child) {
    const Collider* collider = PhysicsWorld::ColliderOf(object, child);
    // -1 can't be a layer, so it marks a child index without a collider.
    return collider ? collider->Object().Layer() : -1;
}

const btCollisionObject* PhysicsTrace::MovesWith(const btCollisionObject& object) {
    return PhysicsWorld::CarrierOf(object);
}

}  // namespace Engine
