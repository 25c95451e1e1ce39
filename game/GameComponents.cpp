/*
 * Fills a component registry with the types of the core and the game, each under a string name.
 * RegisterGameComponents is the entry point: it runs the core registration first and then the
 * three local groups for cars, assembly and race flow. The functions keep no state of their own,
 * since everything goes into the registry they are handed. The names are literals separate from
 * the C++ types, so renaming a class leaves its registered name as it was.
 */
#include "game/GameComponents.h"

#include "core/CoreComponents.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/assembly/BlockDraggingArea.h"
#include "game/assembly/Grid3DLayout.h"
#include "game/assembly/MaterialChanger.h"
#include "game/assembly/NpcCommandRecorder.h"
#include "game/assembly/PartGuide.h"
#include "game/assembly/TutorialHand.h"
#include "game/data/AssembleData.h"
#include "game/data/AssemblyGrid.h"
#include "game/data/Block2D.h"
#include "game/data/Canvas3D.h"
#include "game/data/Car.h"
#include "game/data/CarSettings.h"
#include "game/data/NPC.h"
#include "game/data/Parts.h"
#include "game/data/PickupBlock.h"
#include "game/flow/AspectRatioLogger.h"
#include "game/flow/GameSounds.h"
#include "game/flow/PauseMenu.h"
#include "game/flow/PlayerMarker.h"
#include "game/flow/ProgressBar.h"
#include "game/flow/RaceHint.h"
#include "game/flow/RaceResult.h"
#include "game/flow/RivalPointer.h"
#include "game/flow/SplitView.h"

namespace Fennel {
namespace {

// A new car or part component needs its own line here; including its header registers nothing.
void RegisterCarComponents(Engine::ComponentRegistry& registry) {
    registry.Register<Car>("Car");
    registry.Register<CarSettings>("CarSettings");
    registry.Register<AssembleData>("AssembleData");
    registry.Register<Wheel>("Wheel");
    registry.Register<Wing>("Wing");
    registry.Register<Jet>("Jet");
    registry.Register<Ship>("Ship");
    registry.Register<Glider>("Glider");
    registry.Register<Rotating>("Rotating");
    registry.Register<WaterArea>("WaterArea");
}

// Canvas3D and Canvas3DGroup are registered separately, because one Register call covers one
// concrete type.
void RegisterAssemblyComponents(Engine::ComponentRegistry& registry) {
    registry.Register<Block2D>("Block2D");
    registry.Register<AssemblyGrid>("AssemblyGrid");
    registry.Register<Canvas3D>("Canvas3D");
    registry.Register<Canvas3DGroup>("Canvas3DGroup");
    registry.Register<MaterialChanger>("MaterialChanger");
    registry.Register<NPC>("NPC");
    registry.Register<NpcCommandRecorder>("NpcCommandRecorder");
    registry.Register<PickupBlock>("PickupBlock");
    registry.Register<Grid3DLayout>("Grid3DLayout");
    registry.Register<BlockDraggingArea>("BlockDraggingArea");
}

// The groups do not follow the folders strictly: PartGuide and TutorialHand come from
// game/assembly but are registered with the flow components.
void RegisterFlowComponents(Engine::ComponentRegistry& registry) {
    registry.Register<ProgressBar>("ProgressBar");
    registry.Register<AspectRatioLogger>("AspectRatioLogger");
    registry.Register<PauseMenu>("PauseMenu");
    registry.Register<PlayerMarker>("PlayerMarker");
    registry.Register<RaceResult>("RaceResult");
    registry.Register<RaceHint>("RaceHint");
    registry.Register<RivalPointer>("RivalPointer");
    registry.Register<GameSounds>("GameSounds");
    registry.Register<PartGuide>("PartGuide");
    registry.Register<TutorialHand>("TutorialHand");
    registry.Register<SplitView>("SplitView");
}

}  // namespace

// The caller chooses the registry. RegisterAllComponents passes the global one, after the engine,
// kit and development types have gone into it.
void RegisterGameComponents(Engine::ComponentRegistry& registry) {
    RegisterCoreComponents(registry);
    RegisterCarComponents(registry);
    RegisterAssemblyComponents(registry);
    RegisterFlowComponents(registry);
}

}  // namespace Fennel
