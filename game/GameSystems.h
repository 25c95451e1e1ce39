#pragma once
// The game's systems in start-up order, as Bootstrap constructs them. The order
// fixes the order of listeners on every channel, so it is defined here once.

#include "core/SystemBase.h"

#include <vector>

namespace Fennel {

std::vector<SystemType> GameSystems();

}  // namespace Fennel
