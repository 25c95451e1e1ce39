#pragma once
// Keeps every car's occupancy and 3D parts in step with the placement channels:
// numbers the level's blocks and makes their 3D parts at level load, attaches
// and detaches parts, and destroys burnt-out blocks.

#include "core/SystemBase.h"
#include "engine/math/Math.h"

namespace Fennel {

class Block2D;
class Car;

class AssembleSystem : public SystemBase {
public:
    AssembleSystem();
    void OnDestroy() override;

    void OnLevelLoaded();
    void OnBlockPlaced(Car* car, Block2D* block, Engine::Vec2i index);
    void OnBlockReturned(Car* car, Block2D* block);
    void DestroyBlock(Car* car, Block2D* block);
    void RaceEnd();

    // Puts the block on the car at `index` (off its old cells first). False when
    // the footprint does not fit the grid: nothing changes then.
    bool AssembleBlock(Car& car, Block2D& block, Engine::Vec2i index);
    // Takes the block off the car; false when it was not on it.
    bool DisassembleBlock(Car& car, Block2D& block);
};

}  // namespace Fennel
