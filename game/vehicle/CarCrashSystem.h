#pragma once
// Wrecks a car that runs head-on and fast enough into a crash area: it stops,
// its blocks fly off and go back to the stock, its grid is emptied.

#include "core/SystemBase.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace Engine {
struct Collision;
}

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

private:
    std::vector<Engine::Ref<Block2D>> wreckBlocks_;  // CarWreck's, kept for its storage
};

}  // namespace Fennel
