#include "game/GameSystems.h"

namespace Fennel {

std::vector<SystemType> GameSystems() {
    // Filled in start-up order as the systems are built.
    return {};
}

}  // namespace Fennel
