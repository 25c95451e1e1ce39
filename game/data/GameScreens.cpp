/*
 * Answers which of the game's screens is up and does the pixel arithmetic that fits UI to the 3D
 * view. Each query looks up its components afresh, so nothing here goes stale when a level or
 * screen changes. InView tests a point against the box from OpenView; PinAt works on its own,
 * through a rectangle's anchors.
 */
#include "game/data/GameScreens.h"

#include "core/MainUI.h"
#include "core/PlayerCamera.h"
#include "core/Singleton.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiRect.h"

namespace Fennel::GameScreens {
namespace {

// An unset reference counts as not shown, and so does an object under an inactive parent.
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

Engine::UiBox OpenView(const Engine::Camera& camera, Engine::SceneObject& area) {
    const Engine::Vec4 view = camera.PixelRect();
    Engine::UiBox open{{view.x, view.y}, {view.x + view.z, view.y + view.w}};
    if (Engine::UiRect* rect = area.GetComponent<Engine::UiRect>()) {
        const Engine::UiBox box = rect->ScreenBox();
        open.min = glm::max(open.min, box.min);
        // The upper corner is held at or above the lower one, so an area outside the view gives an
        // empty box, not an inverted one: view 0 to 100 with area 120 to 150 gives 120 to 120.
        open.max = glm::max(open.min, glm::min(open.max, box.max));
    }
    return open;
}

bool InView(const Engine::Camera& camera, Engine::SceneObject& area, Engine::Vec3 s) {
    // A point behind the camera can still project onto pixels inside the box, so its depth is
    // tested too.
    return s.z > 0.0f && OpenView(camera, area).Contains({s.x, s.y});
}

void PinAt(Engine::SceneObject& object, Engine::Vec2 pixel) {
    Engine::UiRect* rect = object.GetComponent<Engine::UiRect>();
    if (!rect) return;
    // Anchors are fractions of the parent's rectangle: the screen when it has none.
    Engine::UiBox parent{{0.0f, 0.0f}, {float(Engine::Screen::Width()), float(Engine::Screen::Height())}};
    Engine::SceneObject* up = object.Parent();
    if (Engine::UiRect* p = up ? up->GetComponent<Engine::UiRect>() : nullptr) parent = p->ScreenBox();
    // At least one pixel a side, so a collapsed parent does not cause a division by zero.
    const Engine::Vec2 size = glm::max(parent.Size(), Engine::Vec2(1.0f));
    // Pixel 300 in a parent spanning 100 to 500 gives 200 / 400 = 0.5.
    const Engine::Vec2 at = (pixel - parent.min) / size;
    rect->SetAnchors(at, at);
    rect->SetAnchoredPosition(Engine::Vec2(0.0f));
}

}  // namespace Fennel::GameScreens
