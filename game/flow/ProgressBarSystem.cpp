/*
 * On each update of a running game, both cars are measured along the level's forward axis and
 * their bars set directly, without animation. Nothing moves until the level, the UI, the player
 * and the rival are all registered.
 */
#include "game/flow/ProgressBarSystem.h"

#include "core/GameState.h"
#include "core/Level.h"
#include "core/MainUI.h"
#include "core/Player.h"
#include "core/Singleton.h"
#include "game/data/Car.h"
#include "game/data/NPC.h"
#include "game/flow/ProgressBar.h"

namespace Fennel {

float ProgressBarSystem::GetCurrentProgress01(const Car& car) {
    Level* level = Singleton::Entities().GetSingleton<Level>();
    if (!level || level->GoalDistance == 0.0f) return 0.0f;
    Engine::Vec3 d = car.GetTransform().Position() - car.InitialPosition;
    return Engine::Clamp01(glm::dot(d, level->Forward()) / level->GoalDistance);
}

void ProgressBarSystem::SetProgressBar(Car& car, ProgressBar& bar) {
    bar.Set(GetCurrentProgress01(car));
}

void ProgressBarSystem::OnUpdate(float) {
    EntityManager& entities = Singleton::Entities();
    GameState* state = entities.GetSingleton<GameState>();
    if (!state || !state->IsIngame) return;
    MainUI* ui = entities.GetSingleton<MainUI>();
    Player* player = entities.GetSingleton<Player>();
    NPC* npc = entities.GetSingleton<NPC>();
    if (!entities.GetSingleton<Level>() || !ui || !player || !npc) return;
    // A car that is not moving leaves its bar at the last value. Each car is checked separately,
    // so one bar can advance while the other rests.
    if (Car* car = player->car.Get(); car && car->IsMoving && ui->ProgressBar)
        SetProgressBar(*car, *ui->ProgressBar);
    if (Car* car = npc->Car.Get(); car && car->IsMoving && ui->ProgressBarNpc)
        SetProgressBar(*car, *ui->ProgressBarNpc);
}

}  // namespace Fennel
