#pragma once
// Replays every opponent's script from the race start, as placements and
// removals on its car, each after its own delay in scaled game time.

#include "core/SystemBase.h"
#include "engine/routine/Routine.h"

namespace Fennel {

class NPC;

class AISystem : public SystemBase {
public:
    AISystem();
    void OnDestroy() override;

    void OnRaceStart();
    // Hosted by the NPC: ends with the script or with the NPC.
    static Engine::Routine CommandRoutine(NPC* npc);
};

}  // namespace Fennel
