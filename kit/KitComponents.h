#pragma once

namespace Engine {
class ComponentRegistry;
}

namespace CommonFennelHC {

// Registers the kit's loadable components outside its UI: the object pool's
// manager and the touch components.
void RegisterKitComponents(Engine::ComponentRegistry& registry);

}  // namespace CommonFennelHC
