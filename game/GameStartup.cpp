/*
 * Builds the runtime options that start the game. GameRuntime stores the seed and takes over the
 * player store, but registration and Bootstrap setup wait inside the prepare callback until it is
 * run. That callback registers the component types before it configures Bootstrap with the SDK
 * start calls and the system list.
 */
#include "game/GameStartup.h"

#include "core/Bootstrap.h"
#include "devtools/DevtoolsComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/store/PlayerStore.h"
#include "engine/ui/UiComponents.h"
#include "game/GameComponents.h"
#include "game/GameSystems.h"
#include "kit/ui/KitUiComponents.h"
#include "sdk/SDKManagerAnalytics.h"
#include "sdk/SDKManagerSocial.h"

namespace Fennel {

void RegisterAllComponents() {
    Engine::ComponentRegistry& registry = Engine::ComponentRegistry::Global();
    Engine::RegisterPhysicsComponents(registry);
    Engine::RegisterRenderComponents(registry);
    Engine::RegisterUiComponents(registry);
    CommonFennelHC::RegisterKitUiComponents(registry);
    Util::RegisterDevtoolsComponents(registry);
    RegisterGameComponents(registry);
}

Engine::RuntimeOptions GameRuntime(std::unique_ptr<Engine::PlayerStore> store, uint64_t seed) {
    Engine::RuntimeOptions options;
    options.seed = seed;
    options.store = std::move(store);
    options.prepare = [] {
        RegisterAllComponents();
        // The SDK managers are reached only inside these lambdas, so configuring Bootstrap does
        // not itself call Instance or Init; analytics is listed before social.
        Bootstrap::Configure({{[] { CommonSDK::SDKManagerAnalytics::Instance().Init(); },
                               [] { CommonSDK::SDKManagerSocial::Instance().Init(); }},
                              GameSystems(),
                              {}});
    };
    return options;
}

}  // namespace Fennel
