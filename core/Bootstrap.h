#pragma once
// The start-up component of the main scene. Its creation step runs before every
// other component's: it starts the SDK managers and the Singleton. Before the
// first frame it builds the World with the game's systems, raises LoadSaveData,
// then OnLevelLoaded when the scene already holds a level, otherwise
// BootMainScene. It forwards the frame callbacks to the World.
//
// Core knows no game system and no SDK: the application hands it both lists
// (Configure) before the main scene is loaded.

#include "core/SystemBase.h"
#include "engine/scene/Component.h"

#include <functional>
#include <limits>
#include <vector>

namespace Fennel {

class Bootstrap : public Engine::Component {
public:
    struct Startup {
        // Called in order in the creation step, before Singleton.Init.
        std::vector<std::function<void()>> sdkInits;
        // The systems, in start-up order.
        std::vector<SystemType> systems;
        // Called once the systems exist, before the first events (for tools that
        // listen to every channel and must do so after the systems).
        std::function<void()> onSystemsCreated = {};
    };
    static void Configure(Startup startup);
    static void OnSystemsCreated(std::function<void()> hook);
    static const Startup& Configured();

    Bootstrap() { ReceiveFrameCallbacks(Engine::kUpdate | Engine::kFixedUpdate | Engine::kLateUpdate); }
    int CreationOrder() const override { return std::numeric_limits<int>::min(); }

    template <class V>
    void Fields(V&) {}

protected:
    void OnCreate() override;
    void OnStart() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;
};

}  // namespace Fennel
