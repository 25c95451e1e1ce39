#pragma once
// A press anywhere on a block's stock slot is a press on the block: a slot is
// about a thumb's size, the block's look in it far smaller. The hit area is an
// object of the stock layout, fixed over the block's slot, with a collider of
// the slot's size; it hands each pointer event to its block. Its collider takes
// presses only while the block shows its stock look: a switch on that look turns
// it on and off with it, so a block on the grid is pressed on its cells alone,
// and a block sliding back over other blocks does not bring its slot along. The
// press itself stays with the hit area when the block changes look under it.

#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace Fennel {

class Block2D;

class BlockHitArea final : public Engine::Component {
public:
    void OnPointerDown(const Engine::PointerEvent& e) override;
    void OnDrag(const Engine::PointerEvent& e) override;
    void OnPointerUp(const Engine::PointerEvent& e) override;

    // Gives `block` a hit area over its slot: `slotSize` in the units of
    // `slots` (the layout), across and down from where the block stands in the
    // stock; resized when it has one.
    static void Fit(Block2D& block, Engine::Transform& slots, Engine::Vec2 slotSize);

    Engine::Ref<Block2D> block;
};

// On a block's stock look: the hit area's collider is on while the look is.
class StockLookSwitch final : public Engine::Component {
public:
    Engine::Ref<Engine::Collider> area;  // the hit area's collider

protected:
    void OnEnable() override { Set(true); }
    void OnDisable() override { Set(false); }

private:
    void Set(bool on);
};

}  // namespace Fennel
