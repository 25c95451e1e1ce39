#include "game/assembly/BlockHitArea.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "game/data/Block2D.h"

namespace Fennel {
namespace {

constexpr float kDepth = 0.02f;  // units, as thin as the block's own collider

}  // namespace

void BlockHitArea::OnPointerDown(const Engine::PointerEvent& e) {
    if (Block2D* b = block.Get()) b->OnPointerDown(e);
}

void BlockHitArea::OnDrag(const Engine::PointerEvent& e) {
    if (Block2D* b = block.Get()) b->OnDrag(e);
}

void BlockHitArea::OnPointerUp(const Engine::PointerEvent& e) {
    if (Block2D* b = block.Get()) b->OnPointerUp(e);
}

void BlockHitArea::Fit(Block2D& target, Engine::Transform& slots, Engine::Vec2 slotSize) {
    // A layout of empty slots leaves the block its own collider alone.
    if (!target.ItemStockObj || !(slotSize.x > 0.0f && slotSize.y > 0.0f)) return;
    StockLookSwitch* look = target.ItemStockObj->GetComponent<StockLookSwitch>();
    Engine::Collider* collider = look ? look->area.Get() : nullptr;
    if (!collider) {
        Engine::SceneObject& area = Engine::CreateObject("HitArea " + target.Object().Name(), &slots);
        area.SetLayer(target.Object().Layer());
        collider = &area.AddComponent<Engine::Collider>();
        area.AddComponent<BlockHitArea>().block = &target;
        if (!look) look = &target.ItemStockObj->AddComponent<StockLookSwitch>();
        look->area = collider;
        collider->SetEnabled(target.ItemStockObj->ActiveSelf());
    }
    Engine::Transform& t = collider->GetTransform();
    t.SetPosition(target.InitialPos);
    t.SetRotation(slots.Rotation());
    collider->SetBox(Engine::Vec3(slotSize, kDepth),
                     Engine::Vec3(slotSize.x * 0.5f, -slotSize.y * 0.5f, 0.0f));
}

void StockLookSwitch::Set(bool on) {
    if (Engine::Collider* c = area.Get()) c->SetEnabled(on);
}

}  // namespace Fennel
