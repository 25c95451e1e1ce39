#include "game/assembly/BlockPickupSystem.h"

#include "core/Main.h"
#include "core/Player.h"
#include "core/PlayerCamera.h"
#include "core/Singleton.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "engine/scene/Instantiate.h"
#include "game/data/Block2D.h"
#include "game/data/Car.h"
#include "game/data/PickupBlock.h"

namespace Fennel {
namespace {

constexpr float kParticleDistance = 0.5f;  // units along the camera ray

}  // namespace

BlockPickupSystem::BlockPickupSystem() {
    GameEvent& e = Singleton::Events();
    e.OnPickUpBlock.AddListener<&BlockPickupSystem::OnPickupBlock>(this);
    // Last of the level-load handlers: it hides the targets the stock layout showed.
    e.OnLevelLoaded.InsertAtLastListener<&BlockPickupSystem::OnLevelLoaded>(this);
}

void BlockPickupSystem::OnDestroy() {
    GameEvent& e = Singleton::Events();
    e.OnPickUpBlock.RemoveListener<&BlockPickupSystem::OnPickupBlock>(this);
    e.OnLevelLoaded.RemoveListener<&BlockPickupSystem::OnLevelLoaded>(this);
}

void BlockPickupSystem::OnLevelLoaded() {
    // A copy (in kept storage): preparing parts makes objects while the set is walked.
    for (PickupBlock* pickup : Singleton::Entities().CopyComponents<PickupBlock>(pickups_)) {
        Block2D* target = pickup->TargetBlock.Get();
        if (!target) continue;
        target->HideUI();
        target->AwaitingPickup = true;
        PreparePart(*pickup, *target);
    }
    pickups_.clear();
}

void BlockPickupSystem::PreparePart(PickupBlock& pickup, Block2D& target) {
    if (pickup.PartPrepared) return;  // a level heard loading twice keeps its first part
    Engine::SceneObject& holder =
        pickup.Object().GetScene().CreateObject("PreparedPart", &pickup.GetTransform());
    holder.SetActive(false);
    pickup.PreparedPart = Engine::Instantiate(target.Block3DPrefab, &holder.GetTransform());
    pickup.PartPrepared = true;
}

Engine::SceneObject* BlockPickupSystem::TakePart(PickupBlock& pickup, Block2D& target, Car& car) {
    if (!pickup.PartPrepared) return Engine::Instantiate(target.Block3DPrefab, &car.GetTransform());
    Engine::SceneObject* part = pickup.PreparedPart.Get();
    pickup.PreparedPart = {};
    if (!part) return nullptr;  // its template did not build; the error was logged at the load
    // Moved under the car it becomes active in the hierarchy and is created there,
    // its creation steps in one batch as when it is instantiated.
    Engine::CreationBatch batch(part->GetScene());
    part->GetTransform().SetParent(&car.GetTransform(), false);
    return part;
}

Engine::Vec3 BlockPickupSystem::GetParticlePos(Engine::Vec2 uiPos) {
    PlayerCamera* pc = Singleton::Entities().GetSingleton<PlayerCamera>();
    Engine::Camera* camera = pc ? pc->Camera.Get() : nullptr;
    if (!camera) return Engine::Vec3(uiPos, 0.0f);
    Engine::Ray ray = camera->RayFromScreen(uiPos);
    return ray.origin + ray.direction * kParticleDistance;
}

void BlockPickupSystem::OnPickupBlock(Car* car, PickupBlock* pickup) {
    if (!pickup) return;
    pickup->Object().SetActive(false);
    Player* player = Singleton::Entities().GetSingleton<Player>();
    if (!car || !player || player->car.Get() != car) return;
    Block2D* block = pickup->TargetBlock.Get();
    if (!block) {
        Engine::Log::Warning("pickup '" + pickup->Object().Name() +
                             "' has no target block; the player gets nothing");
        return;
    }
    block->AwaitingPickup = false;
    block->SetUi(false);
    Engine::SceneObject* part = TakePart(*pickup, *block, *car);
    block->Block3DInstance = part;
    if (part) part->SetActive(false);
    Main* main = Singleton::Entities().GetSingleton<Main>();
    if (Engine::ParticleEffect* effect = main ? main->UiPickupParticle.Get() : nullptr) {
        Engine::Vec3 p = block->GetTransform().Position();
        effect->GetTransform().SetPosition(GetParticlePos({p.x, p.y}));
        effect->Play();
    }
    Singleton::Events().OnNewBlockAddedToStock.Invoke(block);
}

}  // namespace Fennel
