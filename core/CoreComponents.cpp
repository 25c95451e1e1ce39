#include "core/CoreComponents.h"

#include "core/Bootstrap.h"
#include "core/Level.h"
#include "engine/scene/ComponentRegistry.h"

namespace Fennel {

void RegisterCoreComponents(Engine::ComponentRegistry& registry) {
    registry.Register<Bootstrap>("Bootstrap");
    registry.Register<Level>("Level");
}

}  // namespace Fennel
