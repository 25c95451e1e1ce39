#include "game/flow/RivalPointer.h"

#include "core/MainUI.h"
#include "core/PlayerCamera.h"
#include "core/Singleton.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/data/Car.h"
#include "game/data/NPC.h"

#include <algorithm>

namespace Fennel {
namespace {

// The rival's car through the player's camera; false when there is no race to point in.
bool RivalOnScreen(Engine::Vec3& screen, Engine::Vec4& view) {
    EntityManager& entities = Singleton::Entities();
    MainUI* ui = entities.GetSingleton<MainUI>();
    NPC* npc = entities.GetSingleton<NPC>();
    Car* car = npc ? npc->Car.Get() : nullptr;
    if (!ui || !car || !ui->RaceUI || !ui->RaceUI->IsActiveInHierarchy()) return false;
    for (PlayerCamera* pc : entities.GetComponents<PlayerCamera>()) {
        Engine::Camera* camera = pc->Camera.Get();
        if (!camera || !camera->IsActiveAndEnabled()) continue;
        screen = camera->ProjectToScreen(car->GetTransform().Position());
        view = camera->PixelRect();
        return true;
    }
    return false;
}

}  // namespace

void RivalPointer::LateUpdate() {
    if (!Tag) return;
    Engine::Vec3 s(0.0f);
    Engine::Vec4 view(0.0f);
    bool show = RivalOnScreen(s, view);
    const bool inView =
        s.z > 0.0f && s.x >= view.x && s.x <= view.x + view.z && s.y >= view.y && s.y <= view.y + view.w;
    show = show && !inView;
    if (Tag->ActiveSelf() != show) Tag->SetActive(show);
    if (!show) return;
    // Behind the camera the projection mirrors: the rival is then on the other side.
    const float centre = view.x + view.z * 0.5f;
    const bool right = s.z > 0.0f ? s.x > centre : s.x < centre;
    const float x = right ? view.x + view.z - Margin : view.x + Margin;
    const float y =
        std::clamp(s.z > 0.0f ? s.y : view.y + view.w * 0.5f, view.y + Margin, view.y + view.w - Margin);
    if (Label) {
        const char* text = right ? "RIVAL >" : "< RIVAL";
        if (Label->text != text) Label->SetText(text);
    }
    if (Engine::UiRect* rect = Tag->GetComponent<Engine::UiRect>()) {
        const Engine::Vec2 at(x / float(Engine::Screen::Width()), y / float(Engine::Screen::Height()));
        rect->SetAnchors(at, at);
        rect->SetAnchoredPosition(Engine::Vec2(0.0f));
    }
}

}  // namespace Fennel
