#pragma once
// Registers the loadable component types of the core and of every game module.

namespace Engine {
class ComponentRegistry;
}

namespace Fennel {

void RegisterGameComponents(Engine::ComponentRegistry& registry);

}  // namespace Fennel
