#pragma once
// What a grab remembers until the block is released.

#include "core/IComponentData.h"
#include "engine/math/Math.h"
#include "game/assembly/BlockType.h"

namespace Fennel {

struct DragData : IComponentData {
    BlockState PrevState = BlockState::InStock;  // on the grid or in the stock when grabbed
    Engine::Vec3 PrevPos{0.0f};                  // world position when grabbed
};

}  // namespace Fennel
