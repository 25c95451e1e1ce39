#pragma once
// Particle bursts where blocks are attached to or taken off a car during a race,
// and where a picked-up block arrives in the stock.

#include "core/SystemBase.h"
#include "engine/math/Math.h"

#include <cstdint>

namespace Fennel {

class Block2D;
class Car;
class PickupBlock;

class SpawnEffectSystem : public SystemBase {
public:
    SpawnEffectSystem();
    void OnDestroy() override;

    // Plays the next spawn effect (in turn) at `pos`.
    void PlaySpawnEffect(Engine::Vec3 pos);
    // During a race: two units from the block's 3D part toward the player camera.
    void PlaySpawnEffect(Car* car, Block2D* block);
    // For the player's car only: beside the stock block the pickup delivers.
    void PlayPickupEffect(Car* car, PickupBlock* pickup);

    int32_t next = 0;  // the effect to use next
};

}  // namespace Fennel
