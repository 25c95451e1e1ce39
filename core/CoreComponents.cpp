/*
 * Binds seven component classes to name strings in the registry passed in. The strings are
 * separate literals, so renaming a class leaves its registered name as it was, and each type needs
 * its own line.
 */
#include "core/CoreComponents.h"

#include "core/Bootstrap.h"
#include "core/Level.h"
#include "core/Main.h"
#include "core/MainUI.h"
#include "core/Player.h"
#include "core/PlayerBlocksParent.h"
#include "core/PlayerCamera.h"
#include "engine/scene/ComponentRegistry.h"

namespace Fennel {

void RegisterCoreComponents(Engine::ComponentRegistry& registry) {
    registry.Register<Bootstrap>("Bootstrap");
    registry.Register<Level>("Level");
    registry.Register<Main>("Main");
    registry.Register<MainUI>("MainUI");
    registry.Register<Player>("Player");
    registry.Register<PlayerCamera>("PlayerCamera");
    registry.Register<PlayerBlocksParent>("PlayerBlocksParent");
}

}  // namespace Fennel
