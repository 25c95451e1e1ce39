/*
 * Sets up one run of the game and wires its parts together. The constructor resets the clock,
 * seeds the random numbers, makes the store active, registers the component types, configures the
 * startup and makes this session's scene and physics world the active ones. It then connects the
 * loop's simulation step to the physics world, pointer events to a ray cast, and application
 * pauses to the scene. A caller gets a store from OpenStore, builds the session with it and then
 * calls LoadMainScene.
 */
#include "app/GameSession.h"

#include "core/Bootstrap.h"
#include "devtools/DevtoolsComponents.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/RaycastHit.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/store/PlayerStore.h"
#include "engine/time/Time.h"
#include "engine/ui/UiComponents.h"
#include "game/GameComponents.h"
#include "game/GameSystems.h"
#include "kit/ui/KitUiComponents.h"
#include "sdk/SDKManagerAnalytics.h"
#include "sdk/SDKManagerSocial.h"

namespace Fennel::App {
namespace {

constexpr float kPointerRayLength = 1000.0f;  // units

// What Bootstrap starts: the SDK managers in its creation step, then the game's systems.
Bootstrap::Startup GameStartup() {
    return {{[] { CommonSDK::SDKManagerAnalytics::Instance().Init(); },
             [] { CommonSDK::SDKManagerSocial::Instance().Init(); }},
            GameSystems(),
            {}};
}

// Casts a ray from the pointer into the physics world and returns the object whose collider it
// hits, or null when nothing on the mask's layers lies within 1000 units. The caller does not own
// the result.
Engine::SceneObject* PointerHit(const Engine::Ray& ray, uint32_t layerMask) {
    Engine::RaycastHit hit;
    if (!Engine::Physics::RayCast(ray.origin, ray.direction, kPointerRayLength, layerMask, hit) || !hit.collider) {
        return nullptr;
    }
    return &hit.collider->Object();
}

}  // namespace

void RegisterAllComponents() {
    Engine::ComponentRegistry& registry = Engine::ComponentRegistry::Global();
    Engine::RegisterPhysicsComponents(registry);
    Engine::RegisterRenderComponents(registry);
    Engine::RegisterUiComponents(registry);
    CommonFennelHC::RegisterKitUiComponents(registry);
    Util::RegisterDevtoolsComponents(registry);
    RegisterGameComponents(registry);
}

// Only the default place can fall back to memory. A file the caller names is opened as it is, and
// a refusal comes back as null.
std::unique_ptr<Engine::PlayerStore> GameSession::OpenStore(const std::filesystem::path& file) {
    using Engine::PlayerStore, Engine::StorePlace;
    std::string refusal;
    if (file.empty() && PlayerStore::DefaultFile().empty()) {
        Engine::Log::Warning("neither XDG_DATA_HOME nor HOME names an absolute folder: progress is kept for this run only");
        return PlayerStore::InMemory();
    }
    std::unique_ptr<PlayerStore> store =
        file.empty() ? PlayerStore::Open(PlayerStore::DefaultFile(), StorePlace::Own, refusal)
                     : PlayerStore::Open(file, StorePlace::Named, refusal);
    if (!store) Engine::Log::Error(refusal);
    return store;
}

GameSession::GameSession(std::unique_ptr<Engine::PlayerStore> store, uint64_t seed) {
    Engine::Time::Reset();
    Engine::Random::Seed(seed);
    Engine::PlayerStore::SetActive(std::move(store));
    RegisterAllComponents();
    Bootstrap::Configure(GameStartup());
    Engine::Scene::SetActive(&scene_);
    Engine::PhysicsWorld::SetActive(&physics_);
    // The lambda and the pause listener below both hold this session's address, which stays valid
    // because the class can be neither copied nor moved.
    loop_.simulate = [this](float step) { physics_.Step(step); };
    driver_.pointers.worldQuery = &PointerHit;
    Engine::AppLifecycle::AddListener(Engine::Delegate<void(bool)>::Bind<&GameSession::OnApplicationPause>(this));
}

// Takes out the listener added by the constructor, so that a later pause does not call into a
// destroyed session.
GameSession::~GameSession() {
    Engine::AppLifecycle::RemoveListener(Engine::Delegate<void(bool)>::Bind<&GameSession::OnApplicationPause>(this));
}

void GameSession::OnApplicationPause(bool paused) { scene_.BroadcastApplicationPause(paused); }

bool GameSession::LoadMainScene(const std::string& resourcePath) {
    const Engine::Template* main = Engine::TemplateLibrary::Global().Load(resourcePath);
    if (!main || !Engine::LoadScene(*main, scene_)) {
        Engine::Log::Error("the main scene " + resourcePath + ".json does not load");
        return false;
    }
    return true;
}

}  // namespace Fennel::App
