/*
 * Runs one drag from grab to release. The grab stores a DragData singleton holding the block's
 * place before the drag, and the release reads it back when the block lands on a cell it cannot
 * take. Drag and release both move the block through FollowPointer, so the two agree on where it
 * is. Placement and return are only announced here as events that carry the player's car.
 */
#include "game/assembly/BlockDragSystem.h"

#include "core/Main.h"
#include "core/Player.h"
#include "core/Singleton.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "game/assembly/DragData.h"
#include "game/assembly/GridUtility.h"
#include "game/data/AssembleData.h"
#include "game/data/Block2D.h"
#include "game/data/Car.h"
#include "kit/VibrationType.h"

#include <memory>

namespace Fennel {
namespace {

using CommonFennelHC::VibrationType;
using Engine::Vec2i;
using Engine::Vec3;

// Null when there is no player or the player has no car; the handlers then treat no cell as
// attachable.
Car* PlayersCar() {
    Player* player = Singleton::Entities().GetSingleton<Player>();
    return player ? player->car.Get() : nullptr;
}

}  // namespace

BlockDragSystem::BlockDragSystem() {
    GameEvent& e = Singleton::Events();
    e.OnGrabBlockInput.AddListener<&BlockDragSystem::OnGrabBlock>(this);
    e.OnDragBlockInput.AddListener<&BlockDragSystem::OnDragBlock>(this);
    e.OnReleaseBlockInput.AddListener<&BlockDragSystem::OnReleaseBlock>(this);
}

// Mirrors the constructor: a listener added there needs its removal here, or the event would keep
// a handler bound to a destroyed system.
void BlockDragSystem::OnDestroy() {
    GameEvent& e = Singleton::Events();
    e.OnGrabBlockInput.RemoveListener<&BlockDragSystem::OnGrabBlock>(this);
    e.OnDragBlockInput.RemoveListener<&BlockDragSystem::OnDragBlock>(this);
    e.OnReleaseBlockInput.RemoveListener<&BlockDragSystem::OnReleaseBlock>(this);
}

void BlockDragSystem::OnGrabBlock(Block2D* block, Vec3 pointer) {
    if (!block || !block->IsDraggable) return;
    Main* main = Singleton::Entities().GetSingleton<Main>();
    Engine::Camera* camera = main ? main->GUICamera.Get() : nullptr;
    // Taken from wherever it is: a slide back to its cell or to the stock ends here.
    block->StopAllRoutines();
    Vec3 position = block->GetTransform().Position();
    // The screen gap between block and pointer, so that the block does not jump under the finger.
    // A block seen at (300, 500) grabbed at (320, 480) gives (-20, 20); a pointer at (400, 600)
    // later aims at (380, 620). Without a camera the gap is zero.
    block->DragOffset = (camera ? camera->ProjectToScreen(position) : pointer) - pointer;
    auto data = std::make_shared<DragData>();
    // Where it belongs, not where it stands: grabbed on its way back, it stands
    // between places. A block on the car goes back to the cell it is placed at.
    Vec2i placed;
    Car* car = PlayersCar();
    AssembleData* assembled = car ? car->AssembleData.Get() : nullptr;
    if (assembled && GridUtility::GetPlacedIndex(*assembled, *block, placed)) {
        data->PrevState = BlockState::OnGrid;
        data->PrevPos = GridUtility::IndexToCanvasPos(placed);
    } else {
        data->PrevState = BlockState::InStock;
        // Kept for completeness of the record: a return to the stock goes by the block's
        // InitialPos, and PrevPos is read only for OnGrid.
        data->PrevPos = position;
    }
    Singleton::Entities().SetSingleton(std::move(data));
    GameEvent& e = Singleton::Events();
    // A block from the stock takes its grid look and scale for the whole drag too;
    // ReturnBlockToPrevState undoes this if the drop fails.
    e.SetBlockState.Invoke(block, BlockState::OnGrid);
    e.Vibrate.Invoke(VibrationType::Tiny);
}

bool BlockDragSystem::FollowPointer(Block2D& block, Vec3 pointer, Vec2i& index) {
    Main* main = Singleton::Entities().GetSingleton<Main>();
    Vec3 p = pointer + block.DragOffset;
    Vec3 lift = (main ? main->dragToCameraOffset : 0.0f) * GridUtility::GetCanvasForward();
    GridUtility::MousePosToNearestCell(p, index);
    if (GridUtility::IsInBound(block, index)) {
        block.GetTransform().SetPosition(GridUtility::IndexToCanvasPos(index) + lift);
        return true;
    }
    // No fit: the block follows the pointer freely, and the index left behind failed the bounds
    // check, so callers must not use it as a cell.
    Vec3 c;
    GridUtility::MousePosToCanvasPos(p, c);
    block.GetTransform().SetPosition(c + lift);
    return false;
}

void BlockDragSystem::OnDragBlock(Block2D* block, Vec3 pointer) {
    if (!block || !block->IsDraggable) return;
    Vec2i index;
    GameEvent& e = Singleton::Events();
    if (FollowPointer(*block, pointer, index)) {
        Car* car = PlayersCar();
        AssembleData* data = car ? car->AssembleData.Get() : nullptr;
        // Without a car the block still snaps, but its outline is red.
        e.SetEnableBlockOutline.Invoke(block, true,
                                       data && GridUtility::IsAttachablePosition(*data, *block, index));
    } else {
        e.SetEnableBlockOutline.Invoke(block, false, false);
    }
}

void BlockDragSystem::OnReleaseBlock(Block2D* block, Vec3 pointer) {
    if (!block || !block->IsDraggable) return;
    // Where the finger lets go, not where the last drawn frame left the block:
    // under load the release may come before the block caught up with the finger.
    Vec2i unused;
    FollowPointer(*block, pointer, unused);
    Vec2i index = GridUtility::CanvasPosToNearestCell(block->GetTransform().Position());
    Car* car = PlayersCar();
    GameEvent& e = Singleton::Events();
    e.SetEnableBlockOutline.Invoke(block, false, false);
    e.Vibrate.Invoke(VibrationType::Tiny);
    // Inside the grid the block is placed or goes back to where it was; only a drop outside the
    // grid sends it to the stock.
    if (GridUtility::IsInBound(*block, index)) {
        AssembleData* data = car ? car->AssembleData.Get() : nullptr;
        if (data && GridUtility::IsAttachablePosition(*data, *block, index)) {
            // Sets the block down on the canvas, dropping the lift FollowPointer added for the
            // drag.
            block->GetTransform().SetPosition(GridUtility::IndexToCanvasPos(index));
            e.OnBlockPlaced.Invoke(car, block,
                                   GridUtility::CanvasPosToNearestCell(block->GetTransform().Position()));
        } else if (DragData* drag = Singleton::Entities().GetSingleton<DragData>()) {
            ReturnBlockToPrevState(*block, *drag);
        }
        return;
    }
    e.ReturnBlockToStock.Invoke(block, StockReturnTime);
    e.OnBlockReturned.Invoke(car, block);
}

void BlockDragSystem::ReturnBlockToPrevState(Block2D& block, const DragData& dragData) {
    GameEvent& e = Singleton::Events();
    if (dragData.PrevState == BlockState::OnGrid) {
        // Runs on the block itself, so a new grab, which stops the block's routines, cuts the
        // slide short.
        block.StartRoutine(MoveToRoutine(&block.GetTransform(), dragData.PrevPos));
    } else {
        e.ReturnBlockToStock.Invoke(&block, StockReturnTime);
    }
    e.SetBlockState.Invoke(&block, dragData.PrevState);
}

// With frames of 0.02 s the fractions are 0.4, 0.8 and 1.2; the assignment after the loop makes
// the block end exactly on the target whatever the last step was.
Engine::Routine BlockDragSystem::MoveToRoutine(Engine::Transform* transform, Vec3 targetPos) {
    float t = 0.0f;
    const Vec3 start = transform->Position();
    while (t < SlideBackTime) {
        co_await Engine::NextFrame();
        t += Engine::Time::Delta();
        transform->SetPosition(Engine::Lerp(start, targetPos, t / SlideBackTime));
    }
    transform->SetPosition(targetPos);
}

}  // namespace Fennel
