/*
 * Chooses the canvas that suits the screen at level load, publishes its grid as a singleton, and
 * records each block's stock position and its two scales. The handlers for state changes and stock
 * returns rely on those recorded values, so the level load has to come first. Race start and end
 * only show and hide the canvas group and the blocks' parent.
 */
#include "game/assembly/Canvas3DUISystem.h"

#include "core/PlayerBlocksParent.h"
#include "core/Singleton.h"
#include "engine/log/Log.h"
#include "engine/render/Screen.h"
#include "engine/time/Time.h"
#include "game/assembly/BlockHitArea.h"
#include "game/assembly/Grid3DLayout.h"
#include "game/data/AssemblyGrid.h"
#include "game/data/Block2D.h"
#include "game/data/Canvas3D.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace Fennel {
namespace {

// Accepts null, so singleton lookups can be passed in unchecked.
void SetActive(Engine::Component* c, bool active) {
    if (c) c->Object().SetActive(active);
}

}  // namespace

Canvas3DUISystem::Canvas3DUISystem() {
    GameEvent& e = Singleton::Events();
    e.OnLevelLoaded.AddListener<&Canvas3DUISystem::OnLevelLoaded>(this);
    e.SetBlockState.AddListener<&Canvas3DUISystem::SetBlockState>(this);
    e.RaceStart.AddListener<&Canvas3DUISystem::RaceStart>(this);
    e.RaceEnd.AddListener<&Canvas3DUISystem::RaceEnd>(this);
    e.ReturnBlockToStock.AddListener<&Canvas3DUISystem::ReturnBlockToStock>(this);
    e.SetEnableBlockOutline.AddListener<&Canvas3DUISystem::SetEnalbeBlockOutline>(this);
}

void Canvas3DUISystem::OnDestroy() {
    GameEvent& e = Singleton::Events();
    e.OnLevelLoaded.RemoveListener<&Canvas3DUISystem::OnLevelLoaded>(this);
    e.SetBlockState.RemoveListener<&Canvas3DUISystem::SetBlockState>(this);
    e.RaceStart.RemoveListener<&Canvas3DUISystem::RaceStart>(this);
    e.RaceEnd.RemoveListener<&Canvas3DUISystem::RaceEnd>(this);
    e.ReturnBlockToStock.RemoveListener<&Canvas3DUISystem::ReturnBlockToStock>(this);
    e.SetEnableBlockOutline.RemoveListener<&Canvas3DUISystem::SetEnalbeBlockOutline>(this);
}

float Canvas3DUISystem::GetAspectRatio() {
    // Both sides are converted first, since an integer division would cut 1080 / 1920 to 0 instead
    // of 0.5625.
    return static_cast<float>(Engine::Screen::Width()) / static_cast<float>(Engine::Screen::Height());
}

// A level the player cannot build on is not playable: the level loader skips it.
void Canvas3DUISystem::SetCanvas() {
    Canvas3DGroup* group = Singleton::Entities().GetSingleton<Canvas3DGroup>();
    if (!group || group->canvasList.empty()) {
        throw std::runtime_error("no Canvas3DGroup with canvases in the scene: the blocks have no canvas");
    }
    float aspect = GetAspectRatio();
    for (const auto& c : group->canvasList)
        SetActive(c.Get(), false);
    // Takes the first canvas whose limit lies above the aspect; an equal aspect moves on to the
    // next. With limits 0.5 and 0.7, an aspect of 0.5625 stops at index 1. An aspect of 0.8 runs
    // to 2, which the clamp brings back to 1 when there are two canvases. The list is known not to
    // be empty here, so size() - 1 cannot wrap.
    size_t i = 0;
    while (i < group->MaxAspectRatio.size() && !(aspect < group->MaxAspectRatio[i]))
        ++i;
    i = std::min(i, group->canvasList.size() - 1);
    group->CurrentCanvas = group->canvasList[i];
    Canvas3D* canvas = group->CurrentCanvas.Get();
    if (!canvas) throw std::runtime_error("canvas " + std::to_string(i) + " of the Canvas3DGroup is missing");
    // Its grid is taken when it is first created, which activating it does.
    canvas->Object().SetActive(true);
    if (!canvas->Grid)
        throw std::runtime_error("canvas '" + canvas->Object().Name() + "' has no AssemblyGrid");
    Singleton::Entities().SetSingleton(canvas->Grid.Get());
}

void Canvas3DUISystem::OnLevelLoaded() {
    // Comes first because CurrentCanvas and the AssemblyGrid singleton, both read below, are set
    // in it.
    SetCanvas();
    EntityManager& entities = Singleton::Entities();
    Canvas3DGroup* group = entities.GetSingleton<Canvas3DGroup>();
    Canvas3D* canvas = group ? group->CurrentCanvas.Get() : nullptr;
    PlayerBlocksParent* blocksParent = entities.GetSingleton<PlayerBlocksParent>();
    Grid3DLayout* layout = canvas ? canvas->Object().GetComponentInChildren<Grid3DLayout>(true) : nullptr;
    // Has to precede the loop, which records the positions the blocks have after this alignment as
    // their places in the stock.
    if (layout && blocksParent) layout->AlignItems(blocksParent->GetTransform());
    SetActive(blocksParent, true);
    SetActive(group, true);
    float factor = canvas ? canvas->ItemStockScaleFactor : 1.0f;
    for (Block2D* block : entities.GetComponents<Block2D>()) {
        Engine::Transform& t = block->GetTransform();
        block->InitialPos = t.Position();
        // Both scales are taken before SetLocalScale overwrites the source. An authored scale of 2
        // with a factor of 0.5 gives 2 on the grid and 1 in the stock.
        block->ScaleOnGrid = t.LocalScale();
        block->ScaleOnItemStock = t.LocalScale() * factor;
        t.SetLocalScale(block->InitOnGrid ? block->ScaleOnGrid : block->ScaleOnItemStock);
        // Only direct children of the blocks' parent get a hit area. Fit places it by InitialPos,
        // so that must already be set.
        if (layout && blocksParent && t.Parent() == &blocksParent->GetTransform())
            BlockHitArea::Fit(*block, layout->GetTransform(), layout->CellSize);
    }
    AssemblyGrid* grid = entities.GetSingleton<AssemblyGrid>();
    // Left until after the loop, so that nothing it does to a block can alter the recorded
    // InitialPos or scales.
    if (layout && blocksParent && grid) layout->SetGridItems(blocksParent->GetTransform(), *grid);
}

// Changes scale and look but not position; moving the block is up to the caller.
void Canvas3DUISystem::SetBlockState(Block2D* block, BlockState state) {
    if (!block) return;
    block->GetTransform().SetLocalScale(state == BlockState::InStock ? block->ScaleOnItemStock
                                                                     : block->ScaleOnGrid);
    if (block->GridObj) block->GridObj->SetActive(state == BlockState::OnGrid);
    if (block->ItemStockObj) block->ItemStockObj->SetActive(state == BlockState::InStock);
}

void Canvas3DUISystem::RaceStart() {
    SetActive(Singleton::Entities().GetSingleton<Canvas3DGroup>(), true);
    SetActive(Singleton::Entities().GetSingleton<PlayerBlocksParent>(), true);
}

// Hides the group rather than the current canvas, so the choice made in SetCanvas still holds when
// RaceStart shows it again.
void Canvas3DUISystem::RaceEnd() {
    SetActive(Singleton::Entities().GetSingleton<Canvas3DGroup>(), false);
    SetActive(Singleton::Entities().GetSingleton<PlayerBlocksParent>(), false);
}

void Canvas3DUISystem::ReturnBlockToStock(Block2D* block, float time) {
    if (!block) return;
    // A block out of sight (the stock is hidden from the race end on, and a car
    // still rolling may be wrecked then) cannot slide: it is back at once.
    if (!block->Object().IsActiveInHierarchy()) {
        PutInStock(*block);
        return;
    }
    block->StartRoutine(ReturnRoutine(block, time));
}

// The end state shared by the immediate return and the slide. It sends no event, so whoever
// returns a block must report that separately.
void Canvas3DUISystem::PutInStock(Block2D& block) {
    block.GetTransform().SetPosition(block.InitialPos);
    block.GetTransform().SetLocalScale(block.ScaleOnItemStock);
    if (block.GridObj) block.GridObj->SetActive(false);
    if (block.ItemStockObj) block.ItemStockObj->SetActive(true);
}

void Canvas3DUISystem::SetEnalbeBlockOutline(Block2D* block, bool enabled, bool isGreen) {
    if (!block) return;
    // At most one outline shows: enabled picks green or red by isGreen, and disabled turns both
    // off.
    if (block->GreenOutline) block->GreenOutline->SetActive(enabled && isGreen);
    if (block->RedOutline) block->RedOutline->SetActive(enabled && !isGreen);
}

// The block keeps its current look and scale while it slides, and PutInStock changes them on
// arrival. With a time of 0.1 s and frames of 0.04 s the fractions are 0.4, 0.8 and 1.2, and
// PutInStock then sets the exact position. A time of zero skips the loop, and with it the
// division, and puts the block back at once.
Engine::Routine Canvas3DUISystem::ReturnRoutine(Block2D* block, float time) {
    float t = 0.0f;
    Engine::Transform& transform = block->GetTransform();
    const Engine::Vec3 start = transform.Position();
    while (t < time) {
        co_await Engine::NextFrame();
        t += Engine::Time::Delta();
        transform.SetPosition(Engine::Lerp(start, block->InitialPos, t / time));
    }
    PutInStock(*block);
}

}  // namespace Fennel
