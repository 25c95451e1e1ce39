#pragma once
// Wrecks a car that runs head-on and fast enough into a crash area: it stops,
// its blocks fly off and go back to the stock, its grid is emptied. The parts
// thrown off then lie still after a moment and sink out of sight, rather than
// twitching on the track until the next placement on that car hides them.

#include "core/SystemBase.h"
#include "engine/math/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/util/BlockPool.h"

#include <vector>

namespace Engine {
class RigidBody;
struct Collision;
}  // namespace Engine

namespace Fennel {

class Block2D;
class Car;

class CarCrashSystem : public SystemBase {
public:
    CarCrashSystem();
    void OnDestroy() override;

    void OnCarHitCrashArea(Car* car, const Engine::Collision& collision);
    void OnCarHitGround(Car* car, const Engine::Collision& collision);
    void CarWreck(Car& car);

    static constexpr float kDebrisRestTime = 2.0f;   // s of game time after the wreck
    static constexpr float kDebrisSinkTime = 0.8f;   // s to sink out of sight
    static constexpr float kDebrisSinkDepth = 1.2f;  // scene units

private:
    struct Debris {
        Engine::Ref<Block2D> block;
        Engine::Ref<Engine::RigidBody> body;  // the loose body the wreck gave its part
        Engine::Vec3 restedAt{0.0f};
    };
    // Pooled, as the rest of what a wreck makes mid-race.
    using DebrisList = std::vector<Debris, Engine::PoolAllocator<Debris>>;
    // Stops the wreck's parts still lying loose, sinks them and hides them.
    static Engine::Routine ClearDebris(Car* car, DebrisList debris);

    std::vector<Engine::Ref<Block2D>> wreckBlocks_;  // CarWreck's, kept for its storage
};

}  // namespace Fennel
