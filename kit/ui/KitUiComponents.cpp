#include "kit/ui/KitUiComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "kit/ui/FadeManager.h"
#include "kit/ui/SafeAreaFixer.h"

namespace CommonFennelHC {

void RegisterKitUiComponents(Engine::ComponentRegistry& registry) {
    registry.Register<FadeManager>("FadeManager");
    registry.Register<SafeAreaFixer>("SafeAreaFixer");
}

}  // namespace CommonFennelHC
