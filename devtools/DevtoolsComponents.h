#pragma once

namespace Engine {
class ComponentRegistry;
}

namespace Util {

// Registers GizmosDrawer, MeshGen, PathGeneratorComponent and DebugDrawToggle.
void RegisterDevtoolsComponents(Engine::ComponentRegistry& registry);

}  // namespace Util
