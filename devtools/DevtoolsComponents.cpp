/*
 * Enters the devtools components in the engine's registry, each under its own class name, so the
 * name passed here stands for the type beside it.
 */
#include "devtools/DevtoolsComponents.h"

#include "devtools/DebugDrawToggle.h"
#include "devtools/GizmosDrawer.h"
#include "devtools/MeshGen.h"
#include "devtools/PathGeneratorComponent.h"

#include "engine/scene/ComponentRegistry.h"

namespace Util {

void RegisterDevtoolsComponents(Engine::ComponentRegistry& registry) {
    registry.Register<GizmosDrawer>("GizmosDrawer");
    registry.Register<MeshGen>("MeshGen");
    registry.Register<PathGeneratorComponent>("PathGeneratorComponent");
    registry.Register<DebugDrawToggle>("DebugDrawToggle");
}

}  // namespace Util
