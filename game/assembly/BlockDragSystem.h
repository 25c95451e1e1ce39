#pragma once
// Turns the blocks' pointer events into drags for the player's car: the block
// follows the pointer, snapped to grid points where its footprint fits and shown
// with a green or red outline; on release it is placed, put back, or sent back
// to the stock.

#include "core/SystemBase.h"
#include "engine/math/Math.h"
#include "engine/routine/Routine.h"

namespace Engine {
class Transform;
}

namespace Fennel {

class Block2D;
struct DragData;

class BlockDragSystem : public SystemBase {
public:
    static constexpr float SlideBackTime = 0.05f;   // s
    static constexpr float StockReturnTime = 0.1f;  // s

    BlockDragSystem();
    void OnDestroy() override;

    // A block that is not draggable is not grabbed (no look change, no vibration).
    void OnGrabBlock(Block2D* block, Engine::Vec3 pointer);
    void OnDragBlock(Block2D* block, Engine::Vec3 pointer);
    void OnReleaseBlock(Block2D* block, Engine::Vec3 pointer);
    void ReturnBlockToPrevState(Block2D& block, const DragData& dragData);
    // Moves the block under the pointer, snapped to the cell there when it fits
    // inside the grid; true, with that cell, when it does.
    static bool FollowPointer(Block2D& block, Engine::Vec3 pointer, Engine::Vec2i& index);
    static Engine::Routine MoveToRoutine(Engine::Transform* transform, Engine::Vec3 targetPos);
};

}  // namespace Fennel
