#pragma once
// Pickups on the track: their target blocks stay hidden until picked up; the
// opponent only takes a pickup away, the player gets its block in the stock.

#include "core/SystemBase.h"
#include "engine/math/Math.h"

#include <vector>

namespace Engine {
class SceneObject;
}

namespace Fennel {

class Block2D;
class Car;
class PickupBlock;

class BlockPickupSystem : public SystemBase {
public:
    BlockPickupSystem();
    void OnDestroy() override;

    void OnLevelLoaded();
    void OnPickupBlock(Car* car, PickupBlock* pickup);
    // The point half a unit along the player camera's ray through a screen point.
    static Engine::Vec3 GetParticlePos(Engine::Vec2 uiPos);

private:
    static void PreparePart(PickupBlock& pickup, Block2D& target);
    // The part the player's car gets: the prepared one, else one made now.
    static Engine::SceneObject* TakePart(PickupBlock& pickup, Block2D& target, Car& car);

    std::vector<PickupBlock*> pickups_;  // kept for its storage
};

}  // namespace Fennel
