#include "game/flow/PlayerMarker.h"

#include "core/Level.h"
#include "core/MainUI.h"
#include "core/Player.h"
#include "core/PlayerCamera.h"
#include "core/Singleton.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiRect.h"
#include "game/data/Car.h"

namespace Fennel {
namespace {

bool Shown(const Engine::Ref<Engine::SceneObject>& o) {
    return o && o->IsActiveInHierarchy();
}

// Where the tag goes on the screen, in pixels; false when it should not show.
bool TagPoint(float lift, Engine::Vec2& pixel) {
    EntityManager& entities = Singleton::Entities();
    MainUI* ui = entities.GetSingleton<MainUI>();
    Player* player = entities.GetSingleton<Player>();
    Car* car = player ? player->car.Get() : nullptr;
    if (!ui || !car || !(Shown(ui->StartUI) || Shown(ui->RaceUI))) return false;
    for (PlayerCamera* pc : entities.GetComponents<PlayerCamera>()) {
        Engine::Camera* camera = pc->Camera.Get();
        if (!camera || !camera->IsActiveAndEnabled()) continue;
        const Level* level = entities.GetSingleton<Level>();
        const Engine::Vec3 up = level ? level->Up() : Engine::Vec3(0.0f, 1.0f, 0.0f);
        const Engine::Vec3 s = camera->ProjectToScreen(car->GetTransform().Position() + up * lift);
        const Engine::Vec4 view = camera->PixelRect();
        pixel = {s.x, s.y};
        return s.z > 0.0f && s.x >= view.x && s.x <= view.x + view.z && s.y >= view.y &&
               s.y <= view.y + view.w;
    }
    return false;
}

}  // namespace

void PlayerMarker::LateUpdate() {
    if (!Tag) return;
    Engine::Vec2 pixel(0.0f);
    const bool show = TagPoint(Lift, pixel);
    if (Tag->ActiveSelf() != show) Tag->SetActive(show);
    if (!show) return;
    if (Engine::UiRect* rect = Tag->GetComponent<Engine::UiRect>()) {
        const Engine::Vec2 at(pixel.x / float(Engine::Screen::Width()),
                              pixel.y / float(Engine::Screen::Height()));
        rect->SetAnchors(at, at);
        rect->SetAnchoredPosition(Engine::Vec2(0.0f));
    }
}

}  // namespace Fennel
