/*
 * Runs a World from the callbacks of a scene component. Configure and OnSystemsCreated fill one
 * process-wide Startup that OnCreate and OnStart read, so they must be called before those run.
 * OnStart makes the new World the active one; the later callbacks look it up each time and do
 * nothing when there is none.
 */
#include "core/Bootstrap.h"

#include "core/Level.h"
#include "core/Singleton.h"
#include "core/World.h"
#include "engine/scene/Scene.h"

namespace Fennel {
namespace {

Bootstrap::Startup& ConfiguredStartup() {
    static Bootstrap::Startup startup;
    return startup;
}

}  // namespace

// Replaces the whole Startup, hook included, so a hook set through OnSystemsCreated must be set
// after this call.
void Bootstrap::Configure(Startup startup) {
    ConfiguredStartup() = std::move(startup);
}
void Bootstrap::OnSystemsCreated(std::function<void()> hook) {
    ConfiguredStartup().onSystemsCreated = std::move(hook);
}
const Bootstrap::Startup& Bootstrap::Configured() {
    return ConfiguredStartup();
}

void Bootstrap::OnCreate() {
    for (const auto& init : ConfiguredStartup().sdkInits)
        init();
    Singleton::Init();
}

void Bootstrap::OnStart() {
    World& world = World::SetActive(std::make_unique<World>());
    world.AddSystems(ConfiguredStartup().systems);
    if (ConfiguredStartup().onSystemsCreated) ConfiguredStartup().onSystemsCreated();
    GameEvent& events = Singleton::Events();
    events.LoadSaveData.Invoke();
    if (GetScene().FindObjectOfType<Level>() != nullptr) {
        events.OnLevelLoaded.Invoke();
    } else {
        events.BootMainScene.Invoke();
    }
}

void Bootstrap::Update() {
    if (World* w = World::Active()) w->UpdateWorld();
}

void Bootstrap::FixedUpdate() {
    if (World* w = World::Active()) w->FixedUpdateWorld();
}

void Bootstrap::LateUpdate() {
    if (World* w = World::Active()) w->LateUpdateWorld();
}

void Bootstrap::OnDestroy() {
    if (World* w = World::Active()) w->DestroyWorld();
}

}  // namespace Fennel
