/*
 * Loops a finger image from a stocked wheel to the cell under the placed driver. Each LateUpdate
 * asks CurrentStroke for both ends again, so the path follows changes to the blocks, and the
 * finger hides when no stroke exists. The clock stands still while hidden.
 */
#include "game/assembly/TutorialHand.h"

#include "core/PlayerBlocksParent.h"
#include "core/Singleton.h"
#include "engine/time/Time.h"
#include "game/assembly/GridUtility.h"
#include "game/assembly/PlayerHand.h"
#include "game/data/Block2D.h"
#include "game/data/GameScreens.h"

#include <algorithm>
#include <cmath>

namespace Fennel {
namespace {

bool InStock(const Block2D& b) {
    return b.ItemStockObj && b.ItemStockObj->IsActiveInHierarchy();
}

}  // namespace

std::optional<TutorialHand::Stroke> TutorialHand::CurrentStroke() {
    const PlayerBlocksParent* stock = Singleton::Entities().GetSingleton<PlayerBlocksParent>();
    if (!stock) return std::nullopt;
    const Block2D* driver = nullptr;
    const Block2D* wheel = nullptr;
    for (Engine::Transform* t : stock->GetTransform().Children()) {
        const Block2D* b = t->Object().GetComponent<Block2D>();
        if (!b) continue;
        // Among several placed drivers the last child wins, while the first stocked wheel is kept.
        if (b->BlockType == BlockType::Minifig && !InStock(*b)) driver = b;
        if (!wheel && b->BlockType == BlockType::SmallWheel && InStock(*b)) wheel = b;
    }
    if (!driver || !wheel) return std::nullopt;
    // Cell y grows downward, so adding 1 gives the row below.
    const Engine::Vec2i below =
        GridUtility::CanvasPosToNearestCell(driver->GetTransform().Position()) + Engine::Vec2i(0, 1);
    return Stroke{PlayerHand::ScreenOf(PlayerHand::GrabPoint(*wheel)),
                  PlayerHand::FingerFor(*wheel, GridUtility::IndexToCanvasPos(below))};
}

void TutorialHand::LateUpdate() {
    if (!Finger) return;
    const std::optional<Stroke> stroke = CurrentStroke();
    if (Finger->ActiveSelf() != stroke.has_value()) Finger->SetActive(stroke.has_value());
    if (!stroke) return;
    const float period = MoveTime + 2.0f * RestTime;
    // The floor of 0.01 keeps fmod from dividing by zero when both times are 0.
    clock_ = std::fmod(clock_ + Engine::Time::UnscaledDelta(), std::max(period, 0.01f));
    // With MoveTime 1 and RestTime 0.4, clock 0.2 clamps to 0, 0.65 gives 0.25 (eased to about
    // 0.16), and 1.5 clamps to 1.
    const float t = std::clamp((clock_ - RestTime) / std::max(MoveTime, 0.01f), 0.0f, 1.0f);
    const float eased = t * t * (3.0f - 2.0f * t);
    GameScreens::PinAt(*Finger, stroke->from + (stroke->to - stroke->from) * eased);
}

}  // namespace Fennel
