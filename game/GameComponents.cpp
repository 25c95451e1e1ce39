#include "game/GameComponents.h"

#include "core/CoreComponents.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/car/AssembleData.h"
#include "game/assembly/AssemblyGrid.h"
#include "game/assembly/Block2D.h"
#include "game/assembly/Canvas3D.h"
#include "game/assembly/NPC.h"
#include "game/assembly/NpcCommandRecorder.h"

namespace Fennel {

namespace {

void RegisterAssemblyComponents(Engine::ComponentRegistry& registry) {
    registry.Register<Block2D>("Block2D");
    registry.Register<AssemblyGrid>("AssemblyGrid");
    registry.Register<Canvas3D>("Canvas3D");
    registry.Register<Canvas3DGroup>("Canvas3DGroup");
    registry.Register<AssembleData>("AssembleData");
    registry.Register<NPC>("NPC");
    registry.Register<NpcCommandRecorder>("NpcCommandRecorder");
}

}  // namespace

void RegisterGameComponents(Engine::ComponentRegistry& registry) {
    RegisterCoreComponents(registry);
    RegisterAssemblyComponents(registry);
}

}  // namespace Fennel
