#include "game/GameComponents.h"

#include "core/CoreComponents.h"
#include "engine/scene/ComponentRegistry.h"

namespace Fennel {

void RegisterGameComponents(Engine::ComponentRegistry& registry) { RegisterCoreComponents(registry); }

}  // namespace Fennel
