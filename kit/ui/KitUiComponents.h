#pragma once

namespace Engine {
class ComponentRegistry;
}

namespace CommonFennelHC {

// Registers the kit's loadable components (UI, animations, pool, touch) and the
// development aids (devtools), so scene data can use all of them.
void RegisterKitUiComponents(Engine::ComponentRegistry& registry);

}  // namespace CommonFennelHC
