/*
 * Turns block placements and removals on the player's car into a timed command list on each
 * recorder's target NPC. The constructor subscribes to the race and block events, and OnDestroy
 * drops the same three. RaceStart resets the script; each add or removal then fills the command at
 * NextIndex, stamps it with Timer, restarts Timer and moves NextIndex on. AddedBlocks ties a block
 * to its add command, so that a removal can point back at it.
 */
#include "game/assembly/NpcCommandRecordSystem.h"

#include "core/Player.h"
#include "core/Singleton.h"
#include "engine/log/Log.h"
#include "engine/scene/Template.h"
#include "game/assembly/GridUtility.h"
#include "game/assembly/NpcCommandRecorder.h"
#include "game/data/Block2D.h"
#include "game/data/NPC.h"

namespace Fennel {
namespace {

bool IsPlayersCar(const Car* car) {
    Player* player = Singleton::Entities().GetSingleton<Player>();
    // False for a missing player or car, so events from other cars leave the script alone.
    return player && car && player->car.Get() == car;
}

// The command at NextIndex; the script grows past its first 30 entries as needed.
Command* NextCommand(NpcCommandRecorder& r) {
    NPC* npc = r.TargetNpc.Get();
    if (!npc || r.NextIndex < 0) return nullptr;
    if (static_cast<size_t>(r.NextIndex) >= npc->commands.size())
        npc->commands.resize(static_cast<size_t>(r.NextIndex) + 1);
    // The pointer is good only until the list next grows, so callers fill the command at once.
    // They also advance NextIndex themselves.
    return &npc->commands[static_cast<size_t>(r.NextIndex)];
}

}  // namespace

NpcCommandRecordSystem::NpcCommandRecordSystem() {
    GameEvent& e = Singleton::Events();
    e.RaceStart.AddListener<&NpcCommandRecordSystem::RaceStart>(this);
    e.OnBlockAdded.AddListener<&NpcCommandRecordSystem::OnBlockAdded>(this);
    e.OnBlockRemoved.AddListener<&NpcCommandRecordSystem::OnBlockRemoved>(this);
}

void NpcCommandRecordSystem::OnDestroy() {
    GameEvent& e = Singleton::Events();
    e.RaceStart.RemoveListener<&NpcCommandRecordSystem::RaceStart>(this);
    e.OnBlockAdded.RemoveListener<&NpcCommandRecordSystem::OnBlockAdded>(this);
    e.OnBlockRemoved.RemoveListener<&NpcCommandRecordSystem::OnBlockRemoved>(this);
}

void NpcCommandRecordSystem::OnUpdate(float deltaTime) {
    for (NpcCommandRecorder* r : Singleton::Entities().GetComponents<NpcCommandRecorder>()) {
        if (r->IsStarted) r->Timer += deltaTime;
    }
}

void NpcCommandRecordSystem::RaceStart() {
    for (NpcCommandRecorder* r : Singleton::Entities().GetComponents<NpcCommandRecorder>()) {
        r->Timer = 0.0f;
        if (NPC* npc = r->TargetNpc.Get()) npc->commands.assign(InitialCommandCount, Command{});
        r->NextIndex = 0;
    }
}

void NpcCommandRecordSystem::OnBlockAdded(Car* car, Block2D* block) {
    if (!IsPlayersCar(car) || !block) return;
    for (NpcCommandRecorder* r : Singleton::Entities().GetComponents<NpcCommandRecorder>()) {
        Command* c = NextCommand(*r);
        if (!c) continue;
        // A delay since the previous command, not a time since the start: adds 2 and 5 seconds
        // into a started recording store 2 and 3.
        c->time = r->Timer;
        c->block = GetBlockPrefab(*block, *r);
        c->index = GridUtility::CanvasPosToNearestCell(block->GetTransform().Position());
        c->Remove = false;
        c->RemoveCommandIndex = 0;
        c->InvokeBeforeStart = !r->IsStarted;
        // Stored before NextIndex moves on, so it names the command just written.
        r->AddedBlocks[block] = r->NextIndex;
        r->Timer = 0.0f;
        ++r->NextIndex;
    }
}

void NpcCommandRecordSystem::OnBlockRemoved(Car* car, Block2D* block) {
    if (!IsPlayersCar(car) || !block) return;
    for (NpcCommandRecorder* r : Singleton::Entities().GetComponents<NpcCommandRecorder>()) {
        // Looked up before NextCommand, so a removal that is not recorded cannot lengthen the
        // script.
        auto added = r->AddedBlocks.find(block);
        if (added == r->AddedBlocks.end()) {
            Engine::Log::Warning("recorder: '" + block->Object().Name() +
                                 "' was removed without a recorded add; nothing is recorded for it");
            continue;
        }
        Command* c = NextCommand(*r);
        if (!c) continue;
        c->time = r->Timer;
        c->block = {};
        c->index = {0, 0};
        c->Remove = true;
        // Read before the erase below ends the iterator's life. A block added by command 3 is
        // removed by a command holding 3.
        c->RemoveCommandIndex = added->second;
        c->InvokeBeforeStart = !r->IsStarted;
        r->AddedBlocks.erase(added);
        r->Timer = 0.0f;
        ++r->NextIndex;
    }
}

Engine::TemplateRef NpcCommandRecordSystem::GetBlockPrefab(const Block2D& block,
                                                           const NpcCommandRecorder& recorder) {
    for (const Engine::TemplateRef& prefab : recorder.BlockPrefabs) {
        const Engine::Template* t = prefab.Get();
        if (t && t->RootName() == block.Object().Name()) return prefab;
    }
    Engine::Log::Error("Prefab not found!");
    return {};
}

}  // namespace Fennel
