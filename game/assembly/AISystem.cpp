/*
 * Starts one routine for each NPC when the race begins and replays its commands as OnBlockPlaced
 * and OnBlockReturned events. The system changes no grid itself; AssembleSystem listens on both
 * channels and does that work. Waits run one after another in script order, so each delay counts
 * from the previous replayed command and not from the race start.
 */
#include "game/assembly/AISystem.h"

#include "core/Singleton.h"
#include "engine/log/Log.h"
#include "game/data/Block2D.h"
#include "game/data/Canvas3D.h"
#include "game/data/NPC.h"

namespace Fennel {
namespace {

// Without a canvas group or a current canvas the offset is zero, and script indices are used as
// written.
Engine::Vec2i CurrentOffset() {
    Canvas3DGroup* group = Singleton::Entities().GetSingleton<Canvas3DGroup>();
    Canvas3D* canvas = group ? group->CurrentCanvas.Get() : nullptr;
    return canvas ? canvas->InitIndexOffset : Engine::Vec2i(0);
}

}  // namespace

AISystem::AISystem() {
    Singleton::Events().RaceStart.AddListener<&AISystem::OnRaceStart>(this);
}

void AISystem::OnDestroy() {
    Singleton::Events().RaceStart.RemoveListener<&AISystem::OnRaceStart>(this);
}

void AISystem::OnRaceStart() {
    // A copy: starting a routine may run a command, which must not change the set mid-walk.
    for (NPC* npc : Singleton::Entities().CopyComponents<NPC>())
        npc->StartRoutine(CommandRoutine(npc));
}

Engine::Routine AISystem::CommandRoutine(NPC* npc) {
    const Engine::Vec2i offset = CurrentOffset();
    // The size is read again on each pass, so commands appended during a wait are replayed too.
    for (size_t i = 0; i < npc->commands.size(); ++i) {
        // What the replay reads of the command, copied before the wait: the
        // recorder may grow the script meanwhile. Not the template path, which
        // would allocate a string each time.
        struct Step {
            bool InvokeBeforeStart;
            float time;
            bool Remove;
            int32_t RemoveCommandIndex;
            Engine::Vec2i index;
            Engine::Ref<Block2D> blockInstance;
        };
        const Command& at = npc->commands[i];
        const Step com{at.InvokeBeforeStart,  at.time,  at.Remove,
                       at.RemoveCommandIndex, at.index, at.blockInstance};
        // Skipped before the wait, so its time delays nothing. With times 1, 2 (flagged) and 3,
        // the last command runs 4 after the start.
        if (com.InvokeBeforeStart) continue;
        co_await Engine::Wait(com.time);
        GameEvent& events = Singleton::Events();
        if (com.Remove) {
            int32_t target = com.RemoveCommandIndex;
            // Checked after the wait, against the script as it is by then. The range test comes
            // first because it guards the indexing.
            bool valid = target >= 0 && static_cast<size_t>(target) < npc->commands.size() &&
                         !npc->commands[static_cast<size_t>(target)].Remove;
            if (!valid) {
                Engine::Log::Warning("NPC '" + npc->Object().Name() + "': command " + std::to_string(i) +
                                     " removes the block of command " + std::to_string(target) +
                                     ", which is not an add of this script; skipped");
                continue;
            }
            events.OnBlockReturned.Invoke(npc->Car.Get(),
                                          npc->commands[static_cast<size_t>(target)].blockInstance.Get());
        } else {
            // Script indices are relative to the canvas: index (1, 2) with offset (3, 0) is placed
            // at (4, 2).
            events.OnBlockPlaced.Invoke(npc->Car.Get(), com.blockInstance.Get(), com.index + offset);
        }
    }
}

}  // namespace Fennel
