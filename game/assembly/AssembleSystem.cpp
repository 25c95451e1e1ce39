/*
 * Keeps each car's grid, its list of assembled blocks and their 3D parts in step with block
 * events. Loading a level prepares the grids and raises OnBlockPlaced for blocks that start on
 * one, so initial and later placements share one path. A placement takes the block off the car,
 * then fills its cells, lists it and shows its part. OnBlockAdded and OnBlockRemoved are raised
 * only after the change succeeded. DestroyBlock removes a block without raising either, hides it
 * and plays the explosion effect borrowed from Main.
 */
#include "game/assembly/AssembleSystem.h"

#include "core/Level.h"
#include "core/Main.h"
#include "core/Player.h"
#include "core/Singleton.h"
#include "engine/log/Log.h"
#include "engine/render/ParticleEffect.h"
#include "engine/scene/Instantiate.h"
#include "engine/util/BlockPool.h"
#include "game/assembly/GridUtility.h"
#include "game/assembly/MaterialChanger.h"
#include "game/data/AssembleData.h"
#include "game/data/AssemblyGrid.h"
#include "game/data/Block2D.h"
#include "game/data/Canvas3D.h"
#include "game/data/Car.h"
#include "game/data/NPC.h"

#include <algorithm>

namespace Fennel {
namespace {

// The car's grid; a car without one cannot take blocks.
AssembleData* DataOf(Car& car) {
    AssembleData* data = car.AssembleData.Get();
    if (!data) Engine::Log::Error("car '" + car.Object().Name() + "' has no AssembleData");
    return data;
}

// Gives the 3D part the same material variant as its 2D block. If either side has no
// MaterialChanger, the part keeps the material it was instantiated with.
void CopyMaterialVariant(Block2D& block, Engine::SceneObject& instance) {
    MaterialChanger* from = block.Object().GetComponentInChildren<MaterialChanger>(true);
    MaterialChanger* to = instance.GetComponent<MaterialChanger>();
    if (!from || !to) return;
    to->targetIndex = from->targetIndex;
    to->SetMaterial();
}

// Room for a full grid of blocks in every list that takes them during the race,
// so that blocks joining and leaving the car then allocate nothing.
void MakeRoomForBlocks(Car& car, AssembleData& data, size_t blocks) {
    // Each list gets room for the full count and not a share of it, since the mix of parts on a
    // car is not known in advance.
    data.assembled2d.reserve(blocks);
    data.CrashedBlocks.reserve(blocks);
    for (auto* list : {&car.SmallWheels, &car.LargeWheels, &car.Caterpillars})
        list->reserve(blocks);
    for (auto* list : {&car.Ships, &car.PropellerUps, &car.PropellerFronts})
        list->reserve(blocks);
    car.Wings.reserve(blocks);
    car.Jets.reserve(blocks);
    car.Gliders.reserve(blocks);
    // Parts go under the pivot; effects and picked-up parts under the car.
    constexpr size_t kEffectRoom = 8;
    Engine::Transform& t = car.GetTransform();
    // The room is a total, so the children already present are counted in: 5 children and 20
    // blocks ask for 33.
    t.ReserveChildren(t.ChildCount() + blocks + kEffectRoom);
    if (Engine::Transform* pivot = data.WorldPivot.Get())
        pivot->ReserveChildren(pivot->ChildCount() + blocks);
}

}  // namespace

AssembleSystem::AssembleSystem() {
    GameEvent& e = Singleton::Events();
    e.OnLevelLoaded.AddListener<&AssembleSystem::OnLevelLoaded>(this);
    e.OnBlockPlaced.AddListener<&AssembleSystem::OnBlockPlaced>(this);
    e.OnBlockReturned.AddListener<&AssembleSystem::OnBlockReturned>(this);
    e.DestroyBlock.AddListener<&AssembleSystem::DestroyBlock>(this);
    e.RaceEnd.AddListener<&AssembleSystem::RaceEnd>(this);
}

// Must mirror the constructor: a listener left behind would be called on a destroyed system.
void AssembleSystem::OnDestroy() {
    GameEvent& e = Singleton::Events();
    e.OnLevelLoaded.RemoveListener<&AssembleSystem::OnLevelLoaded>(this);
    e.OnBlockPlaced.RemoveListener<&AssembleSystem::OnBlockPlaced>(this);
    e.OnBlockReturned.RemoveListener<&AssembleSystem::OnBlockReturned>(this);
    e.DestroyBlock.RemoveListener<&AssembleSystem::DestroyBlock>(this);
    e.RaceEnd.RemoveListener<&AssembleSystem::RaceEnd>(this);
}

void AssembleSystem::OnLevelLoaded() {
    EntityManager& entities = Singleton::Entities();
    Canvas3DGroup* group = entities.GetSingleton<Canvas3DGroup>();
    Engine::Vec2i offset =
        group && group->CurrentCanvas ? group->CurrentCanvas->InitIndexOffset : Engine::Vec2i(0);
    const AssemblyGrid& grid = GridUtility::Grid();
    // Negative dimensions become zero before the cast, which would otherwise turn -1 into a huge
    // count.
    const size_t cells =
        static_cast<size_t>(std::max(grid.Row, 0)) * static_cast<size_t>(std::max(grid.Col, 0));
    for (Car* car : entities.GetComponents<Car>()) {
        AssembleData* data = DataOf(*car);
        if (!data) continue;
        // The grids are emptied before the block loop below, which fills them again through
        // OnBlockPlaced; resetting later would wipe the initial placements.
        data->Fill.Reset(grid.Row, grid.Col);
        MakeRoomForBlocks(*car, *data, cells);
    }
    // A wreck gives each block of a car a body (with its lists) and a routine
    // back to the stock; both cars may wreck before the next load, and a car
    // may wreck again before the last wreck's debris is cleared (the weak car
    // on the boulders of Level13 does).
    constexpr size_t kSpareBlocks = 64;
    // A 5 by 6 grid has 30 cells and asks for 4 * 30 + 64 = 184.
    Engine::BlockPool::KeepStock(4 * cells + kSpareBlocks);
    Level* level = entities.GetSingleton<Level>();
    Player* player = entities.GetSingleton<Player>();
    NPC* npc = entities.GetSingleton<NPC>();
    // A copy: placing blocks raises channels whose handlers must not meet a changing set.
    int32_t n = 1;
    for (Block2D* block : entities.CopyComponents<Block2D>()) {
        // IDs run from 1 in the order of the copied set and count each block, draggable or not.
        block->ID = n;
        if (block->IsDraggable) {
            Engine::SceneObject* part =
                Engine::Instantiate(block->Block3DPrefab, level ? &level->GetTransform() : nullptr);
            block->Block3DInstance = part;
            if (part) {
                CopyMaterialVariant(*block, *part);
                // The part stays hidden until AssembleBlock puts it on a car.
                part->SetActive(false);
            }
        }
        ++n;
        if (block->InitOnGrid) {
            Engine::Vec2i index = block->InitialIndex + offset;
            // The 2D block is moved to its cell here, because AssembleBlock moves only the 3D
            // part.
            block->GetTransform().SetPosition(GridUtility::IndexToCanvasPos(index));
            // With no NPC or player the car is null; the event is still raised, and OnBlockPlaced
            // logs and ignores it.
            Car* car =
                block->isNpc ? (npc ? npc->Car.Get() : nullptr) : (player ? player->car.Get() : nullptr);
            Singleton::Events().OnBlockPlaced.Invoke(car, block, index);
        }
    }
}

void AssembleSystem::OnBlockPlaced(Car* car, Block2D* block, Engine::Vec2i index) {
    if (!car || !block) {
        Engine::Log::Warning(std::string("a block placement without ") + (car ? "a block" : "a car") +
                             " is ignored");
        return;
    }
    AssembleData* data = DataOf(*car);
    if (!data) return;
    // Debris of an earlier crash is hidden before the new block is assembled. If the placed block
    // is itself in that list, its part is hidden here and shown again by AssembleBlock; the other
    // order would leave it invisible.
    for (const auto& crashed : data->CrashedBlocks) {
        if (crashed && crashed->Block3DInstance) crashed->Block3DInstance->SetActive(false);
    }
    data->CrashedBlocks.clear();
    if (!AssembleBlock(*car, *block, index)) return;
    Singleton::Events().OnBlockAdded.Invoke(car, block);
}

bool AssembleSystem::AssembleBlock(Car& car, Block2D& block, Engine::Vec2i index) {
    AssembleData* data = DataOf(car);
    if (!data) return false;
    // Checked before the block leaves its old cells, so a refused move keeps it there.
    if (!GridUtility::IsInBound(block, index)) {
        Engine::Log::Error("block '" + block.Object().Name() + "' placed on '" + car.Object().Name() +
                           "' at (" + std::to_string(index.x) + ", " + std::to_string(index.y) +
                           ") would stick out of the grid; the placement is refused");
        return false;
    }
    // Also covers a block that is already on this car: its old cells and list entry go first, so a
    // move by one cell cannot leave it listed twice. If the grid then refuses the new cells, the
    // block stays off the car with its part hidden.
    DisassembleBlock(car, block);
    if (!GridUtility::AddBlockToGrid(*data, block, index)) return false;
    data->assembled2d.push_back(&block);
    Engine::SceneObject* part = block.Block3DInstance.Get();
    // A car without a pivot carries its parts directly under its own transform.
    Engine::Transform* pivot = data->WorldPivot ? data->WorldPivot.Get() : &car.GetTransform();
    if (!part) {
        Engine::Log::Warning("block '" + block.Object().Name() + "' is on the grid of '" +
                             car.Object().Name() + "' without a 3D part (it is not draggable)");
        return true;
    }
    Engine::Transform& t = part->GetTransform();
    // The parent comes first, because the identity rotation set next is relative to it; the
    // position is then computed from the same pivot.
    t.SetParent(pivot, false);
    t.SetLocalRotation(Engine::IdentityQuat());
    t.SetPosition(GridUtility::IndexToWorldPos(*pivot, index));
    part->SetActive(true);
    return true;
}

// Returns true only if the block was in the car's list. The grid is cleared of it in both cases,
// so cells cannot keep a block that the list has lost.
bool AssembleSystem::DisassembleBlock(Car& car, Block2D& block) {
    AssembleData* data = DataOf(car);
    if (!data) return false;
    auto it = std::find_if(data->assembled2d.begin(), data->assembled2d.end(),
                           [&](const auto& b) { return b.Get() == &block; });
    if (it == data->assembled2d.end()) {
        GridUtility::RemoveFromGrid(*data, block);
        return false;
    }
    data->assembled2d.erase(it);
    GridUtility::RemoveFromGrid(*data, block);
    if (block.Block3DInstance) block.Block3DInstance->SetActive(false);
    return true;
}

void AssembleSystem::OnBlockReturned(Car* car, Block2D* block) {
    if (!car || !block) return;
    // A block that was not on the car raises no event, so listeners hear of real removals only.
    if (DisassembleBlock(*car, *block)) Singleton::Events().OnBlockRemoved.Invoke(car, block);
}

void AssembleSystem::DestroyBlock(Car* car, Block2D* block) {
    if (!car || !block) {
        Engine::Log::Warning("DestroyBlock without a car or a block is ignored");
        return;
    }
    // Read before the block is taken off the car, while its part is still in place; a block
    // without a part explodes at the car's position.
    Engine::Vec3 where = block->Block3DInstance ? block->Block3DInstance->GetTransform().Position()
                                                : car->GetTransform().Position();
    DisassembleBlock(*car, *block);
    block->Object().SetActive(false);
    Main* main = Singleton::Entities().GetSingleton<Main>();
    if (Engine::ParticleEffect* effect = main ? main->BlockDestroyExplosionParticle.Get() : nullptr) {
        effect->GetTransform().SetPosition(where);
        // The effect is placed first and then attached, so that it travels with the car. It is a
        // single shared object: a second destroyed block moves it and plays it again.
        effect->GetTransform().SetParent(&car->GetTransform(), true);
        effect->Play();
    }
}

void AssembleSystem::RaceEnd() {
    Main* main = Singleton::Entities().GetSingleton<Main>();
    Engine::ParticleEffect* effect = main ? main->BlockDestroyExplosionParticle.Get() : nullptr;
    // Takes the effect back from the last car it was attached to and puts it under Main again. A
    // non-null effect implies a non-null main, so the dereference needs no test of its own.
    if (effect) effect->GetTransform().SetParent(&main->GetTransform(), true);
}

}  // namespace Fennel
