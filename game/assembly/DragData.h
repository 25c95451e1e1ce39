#pragma once
// What a grab remembers until the block is released.

#include "core/IComponentData.h"
#include "engine/math/Math.h"
#include "game/data/BlockType.h"

namespace Fennel {

struct DragData : IComponentData {
    BlockState PrevState = BlockState::InStock;  // OnGrid: on the player's car when grabbed
    Engine::Vec3 PrevPos{0.0f};  // the canvas point of the cell it is placed at, else where it was grabbed
};

}  // namespace Fennel
