#pragma once

namespace Engine {
class ComponentRegistry;
}

namespace CommonFennelHC {

// Registers the kit's loadable UI components.
void RegisterKitUiComponents(Engine::ComponentRegistry& registry);

}  // namespace CommonFennelHC
