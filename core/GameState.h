#pragma once
// The rules' shared record: whether a race is running, and whether the first
// level's tutorial is waiting for the player's first block.

#include "core/IComponentData.h"

namespace Fennel {

struct GameState : IComponentData {
    bool IsIngame = false;
    bool IsInTutorial = false;
};

}  // namespace Fennel
