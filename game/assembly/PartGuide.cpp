#include "game/assembly/PartGuide.h"

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/time/Time.h"
#include "engine/ui/PointerDispatcher.h"
#include "engine/ui/UiText.h"
#include "game/assembly/PlayerHand.h"
#include "game/data/Block2D.h"
#include "game/data/GameScreens.h"
#include "game/data/PartInfo.h"

#include <algorithm>
#include <cstring>

namespace Fennel {
namespace {

constexpr float kStillRadius = 12.0f;  // pixels a resting pointer may drift
constexpr float kPointerRayLength = 1000.0f;

}  // namespace

Block2D* PartGuide::BlockAt(Engine::Vec2 pixel) {
    Engine::Camera* camera = PlayerHand::GuiCamera();
    if (!camera || !PlayerHand::IsOnScreen(pixel)) return nullptr;
    const Engine::Ray ray = camera->RayFromScreen(pixel);
    Engine::RaycastHit hit;
    if (!Engine::Physics::RayCast(ray.origin, ray.direction, kPointerRayLength, camera->cullingMask, hit) ||
        !hit.collider) {
        return nullptr;
    }
    return PlayerHand::BlockPressedAt(&hit.collider->Object());
}

void PartGuide::LateUpdate() {
    // A finger held still on a block it has taken, or the mouse resting on a stock block.
    Block2D* under = nullptr;
    Engine::Vec2 pointer(0.0f);
    float wait = HoldTime;
    const bool open = GameScreens::BuildOrRaceShown();
    if (open && Engine::Input::TouchCount() == 1) {
        pointer = Engine::Input::GetTouch(0).position;
        under = BlockAt(pointer);
    } else if (open && Engine::Input::TouchCount() == 0) {
        pointer = Engine::Input::MousePosition();
        under = BlockAt(pointer);
        // Blocks on the grid sit under a resting mouse after every drop: only the stock's.
        if (under && !(under->ItemStockObj && under->ItemStockObj->IsActiveInHierarchy())) under = nullptr;
        wait = HoverTime;
    }
    // A button or a panel over the block takes the pointer first.
    if (under && Engine::PointerDispatcher::IsPointerOverUi()) under = nullptr;
    if (under != candidate_ || glm::length(pointer - restingAt_) > kStillRadius) {
        candidate_ = under;
        restingAt_ = pointer;
        rested_ = 0.0f;
    } else {
        rested_ += Engine::Time::UnscaledDelta();
    }
    Show(candidate_ && rested_ >= wait ? candidate_ : nullptr, pointer);
}

void PartGuide::Show(Block2D* block, Engine::Vec2 pixel) {
    if (!Bubble) return;
    if (block != shown_) {
        shown_ = block;
        if (block && Title) Title->SetText(PartInfo::NameOf(block->BlockType));
        if (block && Line) Line->SetText(PartInfo::LineOf(block->BlockType));
    }
    if (Bubble->ActiveSelf() != (block != nullptr)) Bubble->SetActive(block != nullptr);
    if (!block) return;
    // Over the finger, kept on the screen.
    const Engine::UiBox box = Engine::UiRect::Of(*Bubble).ScreenBox();
    const Engine::Vec2 half = box.Size() * 0.5f;
    const float w = float(Engine::Screen::Width()), h = float(Engine::Screen::Height());
    const Engine::Vec2 at(std::clamp(pixel.x, half.x, std::max(half.x, w - half.x)),
                          std::clamp(pixel.y + Lift, half.y, std::max(half.y, h - half.y)));
    GameScreens::PinAt(*Bubble, at);
}

}  // namespace Fennel
