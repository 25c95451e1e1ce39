/*
 * Keeps a tag on the screen point above the player's car: TagPoint projects that point and decides
 * whether it may show, and LateUpdate applies the answer to the tag.
 */
#include "game/flow/PlayerMarker.h"

#include "core/Level.h"
#include "core/Player.h"
#include "core/Singleton.h"
#include "engine/render/Camera.h"
#include "game/data/Car.h"
#include "game/data/GameScreens.h"

namespace Fennel {
namespace {

// Where the tag goes on the screen, in pixels; false when it should not show.
bool TagPoint(Engine::SceneObject& area, float lift, Engine::Vec2& pixel) {
    EntityManager& entities = Singleton::Entities();
    Player* player = entities.GetSingleton<Player>();
    Car* car = player ? player->car.Get() : nullptr;
    Engine::Camera* camera = GameScreens::PlayerView();
    if (!car || !camera || !GameScreens::BuildOrRaceShown()) return false;
    const Level* level = entities.GetSingleton<Level>();
    const Engine::Vec3 up = level ? level->Up() : Engine::Vec3(0.0f, 1.0f, 0.0f);
    // The lift follows the level's own up direction, or +Y without a level: there a lift of 1.2
    // adds (0, 1.2, 0).
    const Engine::Vec3 s = camera->ProjectToScreen(car->GetTransform().Position() + up * lift);
    pixel = {s.x, s.y};
    return GameScreens::InView(*camera, area, s);
}

}  // namespace

void PlayerMarker::LateUpdate() {
    if (!Tag) return;
    Engine::Vec2 pixel(0.0f);
    const bool show = TagPoint(Object(), Lift, pixel);
    if (Tag->ActiveSelf() != show) Tag->SetActive(show);
    // A hidden tag keeps its old place and is pinned afresh in the frame it returns.
    if (show) GameScreens::PinAt(*Tag, pixel);
}

}  // namespace Fennel
