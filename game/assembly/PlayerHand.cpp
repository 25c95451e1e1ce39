/*
 * Turns world points into finger positions and pressed objects into blocks. Projections go through
 * ScreenOf, which looks up the registered Main's camera on each call and keeps nothing between
 * calls. FingerFor builds on ScreenOf and GrabPoint.
 */
#include "game/assembly/PlayerHand.h"

#include "core/Main.h"
#include "core/Singleton.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneObject.h"
#include "game/assembly/BlockHitArea.h"
#include "game/data/Block2D.h"

namespace Fennel::PlayerHand {

Engine::Camera* GuiCamera() {
    Main* main = Singleton::Entities().GetSingleton<Main>();
    return main ? main->GUICamera.Get() : nullptr;
}

Engine::Vec2 ScreenOf(Engine::Vec3 world) {
    Engine::Camera* camera = GuiCamera();
    if (!camera) return Engine::Vec2(0.0f);
    Engine::Vec3 s = camera->ProjectToScreen(world);
    return {s.x, s.y};
}

bool IsOnScreen(Engine::Vec2 p) {
    return p.x >= 0.0f && p.y >= 0.0f && p.x <= float(Engine::Screen::Width()) &&
           p.y <= float(Engine::Screen::Height());
}

Block2D* BlockPressedAt(Engine::SceneObject* target) {
    if (!target) return nullptr;
    // A hit area's answer is final, even a null one, so its object is not searched for a Block2D.
    if (const BlockHitArea* area = target->GetComponent<BlockHitArea>()) return area->Taker();
    return target->GetComponent<Block2D>();
}

Engine::Vec3 GrabPoint(const Block2D& block) {
    if (const Engine::Collider* c = block.GetComponent<Engine::Collider>()) {
        return (c->Bounds().min + c->Bounds().max) * 0.5f;
    }
    return block.GetTransform().Position();
}

Engine::Vec2 FingerFor(const Block2D& block, Engine::Vec3 world) {
    // Anchor minus grab point, in pixels: with them at (100, 100) and (130, 90), grip is (-30,
    // 10), and a target at (400, 300) needs the finger at (430, 290).
    const Engine::Vec2 grip = ScreenOf(block.GetTransform().Position()) - ScreenOf(GrabPoint(block));
    return ScreenOf(world) - grip;
}

}  // namespace Fennel::PlayerHand
