/*
 * Binds two component types to the names scene data knows them by; data using a name depends on it
 * staying.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/ComponentRegistry.h"

namespace Engine {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.Register<RigidBody>("RigidBody");
    registry.Register<Collider>("Collider");
}

}  // namespace Engine
