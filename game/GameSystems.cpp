/*
 * Lists the game's systems as type descriptors for Bootstrap, which GameRuntime hands the list to.
 * Building the list names the types only, and a system left out of it is not started through this
 * path.
 */
#include "game/GameSystems.h"

#include "game/assembly/AISystem.h"
#include "game/assembly/AssembleSystem.h"
#include "game/assembly/BlockDragSystem.h"
#include "game/assembly/BlockPickupSystem.h"
#include "game/assembly/Canvas3DUISystem.h"
#include "game/flow/BackgroundVariationSystem.h"
#include "game/flow/CameraFollowSystem.h"
#include "game/flow/GameRuleSystem.h"
#include "game/flow/ProgressBarSystem.h"
#include "game/flow/SaveDataSystem.h"
#include "game/flow/SpawnEffectSystem.h"
#include "game/flow/UISystem.h"
#include "game/flow/VibrationSystem.h"
#include "game/vehicle/CarCrashSystem.h"
#include "game/vehicle/CarMovementSystem.h"

namespace Fennel {

// The list reads row by row, left to right: GameRuleSystem is first, BlockDragSystem second,
// AssembleSystem third. Moving an entry changes which system hears a shared event first, so a new
// system's place needs as much thought as its presence.
std::vector<SystemType> GameSystems() {
    // Start-up order: it fixes the order of the listeners on every channel.
    return {
        SystemType::Of<GameRuleSystem>(),    SystemType::Of<BlockDragSystem>(),
        SystemType::Of<AssembleSystem>(),    SystemType::Of<Canvas3DUISystem>(),
        SystemType::Of<SaveDataSystem>(),    SystemType::Of<SpawnEffectSystem>(),
        SystemType::Of<CarMovementSystem>(), SystemType::Of<CameraFollowSystem>(),
        SystemType::Of<BlockPickupSystem>(), SystemType::Of<CarCrashSystem>(),
        SystemType::Of<AISystem>(),          SystemType::Of<UISystem>(),
        SystemType::Of<ProgressBarSystem>(), SystemType::Of<BackgroundVariationSystem>(),
        SystemType::Of<VibrationSystem>(),
    };
}

}  // namespace Fennel
