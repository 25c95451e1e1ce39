#pragma once
// Everything one run of the game needs: the player store, the registered
// component types, the scene with its physics world and engine loop, the frame
// driver (input, pointer events, drawing) and the main scene loaded into it.

#include "engine/app/EngineLoop.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "engine/store/PlayerStore.h"
#include "engine/ui/FrameDriver.h"

#include <filesystem>
#include <memory>
#include <string>

namespace Fennel::App {

// Registers every loadable component type: the engine's and the game's.
void RegisterAllComponents();

class GameSession {
public:
    // The store the run keeps progress in becomes the active one.
    GameSession(std::unique_ptr<Engine::PlayerStore> store, uint64_t seed);
    // The player's store at `file`, or in its default place when `file` is empty.
    // Null, with an error line, when the file is refused: another run holds it,
    // or `file` names something that is not a store.
    static std::unique_ptr<Engine::PlayerStore> OpenStore(const std::filesystem::path& file);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Loads the main scene; false (logged) when it does not load.
    bool LoadMainScene(const std::string& resourcePath = "Main.scene");

    Engine::Scene& GetScene() { return scene_; }
    Engine::EngineLoop& Loop() { return loop_; }
    Engine::FrameDriver& Driver() { return driver_; }

private:
    void OnApplicationPause(bool paused);

    Engine::Scene scene_;
    Engine::PhysicsWorld physics_{scene_};
    Engine::EngineLoop loop_{scene_};
    Engine::FrameDriver driver_{loop_};
};

}  // namespace Fennel::App
