#include "game/GameSystems.h"

#include "game/flow/SaveDataSystem.h"

namespace Fennel {

std::vector<SystemType> GameSystems() {
    // Start-up order; systems not yet built are added at their place as they come.
    return {
        SystemType::Of<SaveDataSystem>(),
    };
}

}  // namespace Fennel
