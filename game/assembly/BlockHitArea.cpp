#include "game/assembly/BlockHitArea.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "game/data/Block2D.h"

namespace Fennel {
namespace {

constexpr float kDepth = 0.02f;   // units, as thin as the block's own collider
constexpr float kBehind = 0.03f;  // units behind the block: a press on the block itself reaches it first

}  // namespace

Block2D* BlockHitArea::Taker() const {
    Block2D* b = block.Get();
    if (!b) return nullptr;
    // In the stock: its stock look shows, or, for a block authored without one, its grid look does not.
    const bool inStock = b->ItemStockObj ? b->ItemStockObj->IsActiveInHierarchy()
                                         : !(b->GridObj && b->GridObj->IsActiveInHierarchy());
    return inStock ? b : nullptr;
}

void BlockHitArea::OnPointerDown(const Engine::PointerEvent& e) {
    Block2D* b = Taker();
    pressed_ = b != nullptr;
    if (b) b->OnPointerDown(e);
}

void BlockHitArea::OnDrag(const Engine::PointerEvent& e) {
    if (Block2D* b = block.Get(); b && pressed_) b->OnDrag(e);
}

void BlockHitArea::OnPointerUp(const Engine::PointerEvent& e) {
    Block2D* b = block.Get();
    if (b && pressed_) b->OnPointerUp(e);
    pressed_ = false;
}

void BlockHitArea::Fit(Block2D& target, Engine::Transform& slots, Engine::Vec2 slotSize) {
    // A layout of empty slots leaves the block its own collider alone.
    if (!(slotSize.x > 0.0f && slotSize.y > 0.0f)) return;
    Engine::Collider* collider = nullptr;
    for (Engine::Transform* child : slots.Children()) {
        const BlockHitArea* area = child->Object().GetComponent<BlockHitArea>();
        if (area && area->block.Get() == &target) collider = child->Object().GetComponent<Engine::Collider>();
    }
    if (!collider) {
        Engine::SceneObject& area = Engine::CreateObject("HitArea " + target.Object().Name(), &slots);
        area.SetLayer(target.Object().Layer());
        collider = &area.AddComponent<Engine::Collider>();
        area.AddComponent<BlockHitArea>().block = &target;
    }
    Engine::Transform& t = collider->GetTransform();
    t.SetPosition(target.InitialPos + slots.Forward() * kBehind);
    t.SetRotation(slots.Rotation());
    collider->SetBox(Engine::Vec3(slotSize, kDepth),
                     Engine::Vec3(slotSize.x * 0.5f, -slotSize.y * 0.5f, 0.0f));
}

}  // namespace Fennel
