#pragma once
// Makes RigidBody and Collider loadable from scene data.

namespace Engine {

class ComponentRegistry;

// Registers "RigidBody" and "Collider" with every data field of each.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace Engine
