#pragma once
// A press anywhere on a block's stock slot is a press on the block: a slot is
// about a thumb's size, the block's look in it far smaller. The hit area is an
// object of the stock layout, fixed just behind the block's slot (a press on the
// block itself reaches the block first), with a collider of the slot's size. A
// press on it goes to its block while the block shows its
// stock look, and the rest of that press with it; a press on an empty slot
// goes nowhere, as before. The collider stays in the world all the time:
// switching it in and out as blocks come and go would cost the physics world
// allocations in the middle of a race.

#include "engine/math/Math.h"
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
    // The block a press here goes to: its block while it shows the stock look.
    Block2D* Taker() const;

private:
    bool pressed_ = false;  // this press went to the block
};

}  // namespace Fennel
