#pragma once
// The game as a runtime runs it: every component type its scene data uses and
// what Bootstrap starts (the SDK managers in its creation step, then the
// systems in start-up order). The program, the tests and the benchmarks all
// start the game from here.

#include "engine/runtime/Runtime.h"

#include <cstdint>
#include <memory>

namespace Engine {
class PlayerStore;
}

namespace Fennel {

// The scene the game boots, as a resource path.
inline constexpr const char* kMainScene = "Main.scene";

// Registers every loadable component type: the engine's, the kit's, the
// development aids' and the game's own.
void RegisterAllComponents();

// A runtime's options for the game, keeping progress in `store` (null: in memory).
Engine::RuntimeOptions GameRuntime(std::unique_ptr<Engine::PlayerStore> store, uint64_t seed);

}  // namespace Fennel
