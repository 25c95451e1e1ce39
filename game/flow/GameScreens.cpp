/*
 * Answers from the live entities which screen is up and which camera shows the 3D view, and pins
 * UI objects to screen pixels. Nothing is cached, so the answers follow a screen switch at once,
 * and a missing MainUI or PlayerCamera reads as false or null.
 */
#include "game/flow/GameScreens.h"

#include "core/MainUI.h"
#include "core/PlayerCamera.h"
#include "core/Singleton.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiRect.h"

namespace Fennel::GameScreens {
namespace {

bool Shown(const Engine::Ref<Engine::SceneObject>& o) {
    return o && o->IsActiveInHierarchy();
}

}  // namespace

bool BuildOrRaceShown() {
    const MainUI* ui = Singleton::Entities().GetSingleton<MainUI>();
    return ui && (Shown(ui->StartUI) || Shown(ui->RaceUI));
}

bool RaceShown() {
    const MainUI* ui = Singleton::Entities().GetSingleton<MainUI>();
    return ui && Shown(ui->RaceUI);
}

Engine::Camera* PlayerView() {
    for (PlayerCamera* pc : Singleton::Entities().GetComponents<PlayerCamera>()) {
        Engine::Camera* camera = pc->Camera.Get();
        if (camera && camera->IsActiveAndEnabled()) return camera;
    }
    return nullptr;
}

// The view's z and w are its width and height, and its edges count as inside: a view of (100, 0,
// 800, 600) takes x from 100 to 900. The test on s.z drops points behind the camera.
bool InView(const Engine::Camera& camera, Engine::Vec3 s) {
    const Engine::Vec4 view = camera.PixelRect();
    return s.z > 0.0f && s.x >= view.x && s.x <= view.x + view.z && s.y >= view.y && s.y <= view.y + view.w;
}

void PinAt(Engine::SceneObject& object, Engine::Vec2 pixel) {
    Engine::UiRect* rect = object.GetComponent<Engine::UiRect>();
    if (!rect) return;
    const Engine::Vec2 at(pixel.x / float(Engine::Screen::Width()),
                          pixel.y / float(Engine::Screen::Height()));
    rect->SetAnchors(at, at);
    rect->SetAnchoredPosition(Engine::Vec2(0.0f));
}

}  // namespace Fennel::GameScreens
