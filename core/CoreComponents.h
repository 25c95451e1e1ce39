#pragma once

namespace Engine {
class ComponentRegistry;
}

namespace Fennel {

// Registers the core's loadable component types (Bootstrap, Level, Main, ...).
void RegisterCoreComponents(Engine::ComponentRegistry& registry);

}  // namespace Fennel
