/*
 * Block, pickup and direct spawn events are turned into particle bursts. Block events work out a
 * point near the block and pass it to the position overload, which takes the effects in Main's
 * list in turn so that bursts close together can overlap. Pickups use a single UI effect of their
 * own instead. Listeners added in the constructor are removed in OnDestroy.
 */
#include "game/flow/SpawnEffectSystem.h"

#include "core/GameState.h"
#include "core/Main.h"
#include "core/Player.h"
#include "core/PlayerCamera.h"
#include "core/Singleton.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "game/data/AssemblyGrid.h"
#include "game/data/Block2D.h"
#include "game/data/Canvas3D.h"
#include "game/data/PickupBlock.h"

namespace Fennel {
namespace {

constexpr float kTowardCamera = 2.0f;  // units

using PlayAt = void (SpawnEffectSystem::*)(Engine::Vec3);
using PlayFor = void (SpawnEffectSystem::*)(Car*, Block2D*);
// PlaySpawnEffect is overloaded, so these typed constants pick the overload, and adding and
// removing a listener name the same function.
constexpr PlayAt kPlayAt = &SpawnEffectSystem::PlaySpawnEffect;
constexpr PlayFor kPlayFor = &SpawnEffectSystem::PlaySpawnEffect;

}  // namespace

SpawnEffectSystem::SpawnEffectSystem() {
    GameEvent& e = Singleton::Events();
    e.OnBlockAdded.AddListener<kPlayFor>(this);
    e.OnBlockRemoved.AddListener<kPlayFor>(this);
    e.OnPickUpBlock.AddListener<&SpawnEffectSystem::PlayPickupEffect>(this);
    e.PlaySpawnEffect.AddListener<kPlayAt>(this);
}

void SpawnEffectSystem::OnDestroy() {
    GameEvent& e = Singleton::Events();
    e.OnBlockAdded.RemoveListener<kPlayFor>(this);
    e.OnBlockRemoved.RemoveListener<kPlayFor>(this);
    e.OnPickUpBlock.RemoveListener<&SpawnEffectSystem::PlayPickupEffect>(this);
    e.PlaySpawnEffect.RemoveListener<kPlayAt>(this);
}

void SpawnEffectSystem::PlaySpawnEffect(Engine::Vec3 pos) {
    Main* main = Singleton::Entities().GetSingleton<Main>();
    if (!main || main->SpawnParticles.empty()) return;
    // Wrapped before use as well as after, since the list may be shorter than at the last call.
    next %= static_cast<int32_t>(main->SpawnParticles.size());
    if (Engine::ParticleEffect* effect = main->SpawnParticles[static_cast<size_t>(next)].Get()) {
        effect->GetTransform().SetPosition(pos);
        effect->Play();
    }
    // The turn advances even past an empty slot, so one missing effect does not block the rest.
    next = (next + 1) % static_cast<int32_t>(main->SpawnParticles.size());
}

void SpawnEffectSystem::PlaySpawnEffect(Car*, Block2D* block) {
    GameState* state = Singleton::Entities().GetSingleton<GameState>();
    if (!state || !state->IsIngame || !block || !block->Block3DInstance) return;
    PlayerCamera* camera = Singleton::Entities().GetSingleton<PlayerCamera>();
    Engine::Vec3 p = block->Block3DInstance->GetTransform().Position();
    Engine::Vec3 c = camera ? camera->GetTransform().Position() : p;
    // Moved from the block toward the camera so the block does not cover the burst: with the block
    // at the origin and the camera at (0, 0, 10), it plays at (0, 0, 2).
    PlaySpawnEffect(p + Engine::SafeNormalize(c - p) * kTowardCamera);
}

void SpawnEffectSystem::PlayPickupEffect(Car* car, PickupBlock* pickup) {
    Player* player = Singleton::Entities().GetSingleton<Player>();
    // Pickups by other cars show nothing, as the effect belongs to the player's assembly grid.
    if (!player || player->car.Get() != car || !pickup || !pickup->TargetBlock) return;
    Main* main = Singleton::Entities().GetSingleton<Main>();
    AssemblyGrid* grid = Singleton::Entities().GetSingleton<AssemblyGrid>();
    Canvas3DGroup* group = Singleton::Entities().GetSingleton<Canvas3DGroup>();
    Engine::ParticleEffect* effect = main ? main->UiPickupParticle.Get() : nullptr;
    if (!effect || !grid || !group || !group->CurrentCanvas) return;
    float h = grid->CanvasCellSize / 2.0f;
    const Engine::Transform& canvas = group->CurrentCanvas->GetTransform();
    // One cell right and half a cell down along the canvas's own axes: a CanvasCellSize of 100
    // makes h 50, so the offset is 100 right and 50 down.
    effect->GetTransform().SetPosition(pickup->TargetBlock->GetTransform().Position() +
                                       canvas.Right() * h * 2.0f - canvas.Up() * h);
    effect->Play();
}

}  // namespace Fennel
