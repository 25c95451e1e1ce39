#pragma once
// One running game: the scene with its physics world, the frame loop, the frame
// driver (input, pointer events, drawing) and the player store, with the shared
// clock and random numbers set up, in one place. The window host and every
// headless tool, test and benchmark run a game through one.
//
// One runtime is active at a time: making one makes the engine's context fresh
// (engine/util/Context.h: the clock, input, pacing, lifecycle and the rest of
// one game's shared state), seeds the random numbers and makes its scene,
// physics world and store the active ones.

#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/EngineLoop.h"
#include "engine/runtime/FrameDriver.h"
#include "engine/scene/Scene.h"
#include "engine/util/Context.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Engine {

class PlayerStore;

// What a runtime does with sound: play it through the device, or mix it in
// step with the frames and write it to a WAV file when the runtime ends; both
// off, silent (tests and tools unless asked).
struct AudioSettings {
    bool device = false;
    std::string recordTo;  // a WAV file; recording takes the place of the device
};

struct RuntimeOptions {
    uint64_t seed = 1;                   // of the shared random generator
    std::unique_ptr<PlayerStore> store;  // where progress is kept; null: in memory
    // Called once the scene and its physics world exist, before any scene data is
    // read: registers the component types and whatever the game starts with.
    std::function<void()> prepare;
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // What every runtime made after this does with sound (the command line sets it once).
    static void SetAudio(AudioSettings settings);

    // Loads the scene at a resource path ("Main.scene") into this runtime's
    // scene; false, logged, when it does not load.
    [[nodiscard]] bool LoadScene(const std::string& resourcePath);

    Scene& GetScene() { return scene_; }
    PhysicsWorld& Physics() { return physics_; }
    EngineLoop& Loop() { return loop_; }
    FrameDriver& Driver() { return driver_; }

private:
    void OnApplicationPause(bool paused);

    FreshContext fresh_;  // first: what the members below make is this game's
    Scene scene_;
    PhysicsWorld physics_{scene_};
    EngineLoop loop_{scene_};
    FrameDriver driver_{loop_};
};

}  // namespace Engine
