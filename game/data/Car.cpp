/*
 * Turns a car's physics contacts into state flags and game events. Trigger layers set flags on
 * entry and clear them on exit, except the goal line, which only raises an event; solid contacts
 * only raise events. WaterArea separately marks the Ship component on a collider, so a car and its
 * ship parts learn of water by different paths.
 */
#include "game/data/Car.h"

#include "core/Definitions.h"
#include "core/Main.h"
#include "core/Singleton.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleEffect.h"
#include "engine/scene/Scene.h"
#include "game/data/AssembleData.h"
#include "game/data/Parts.h"

namespace Fennel {

void Car::OnCreate() {
    ComponentDataBehaviour::OnCreate();
    Rb = GetComponent<Engine::RigidBody>();
    AssembleData = GetComponent<Fennel::AssembleData>();
    // The starting pose is read once, as the transform stands at creation; later movement leaves
    // these two fields unchanged.
    InitialRotation = GetTransform().Rotation();
    InitialPosition = GetTransform().Position();
}

void Car::Splash(Engine::Collider& water) {
    Main* main = Singleton::Entities().GetSingleton<Main>();
    Engine::ParticleEffect* splash = main ? main->WaterSplashParticle.Get() : nullptr;
    if (!splash) return;
    // One effect, held by Main, serves both entry and exit, so each splash moves it to the point
    // of the water's bounds nearest the car before playing.
    splash->GetTransform().SetPosition(water.ClosestPointOnBounds(GetTransform().Position()));
    splash->Play();
}

void Car::OnTriggerEnter(Engine::Collider& other) {
    switch (other.Object().Layer()) {
        case Definitions::Layer_GoalLine:
            Singleton::Events().OnHitGoalLine.Invoke(this);
            break;
        case Definitions::Layer_Water:
            IsInWater = true;
            Splash(other);
            // Water without a WaterArea on the same object still sets IsInWater but leaves
            // SurfacePosY at its previous value, as does leaving the water.
            if (WaterArea* area = other.GetComponent<WaterArea>()) SurfacePosY = area->SurfacePositionY();
            break;
        case Definitions::Layer_RoughRoad:
            IsOnRoughRoad = true;
            break;
        case Definitions::Layer_FollowFloor:
            FollowFloor = true;
            break;
        default:
            break;
    }
}

void Car::OnTriggerExit(Engine::Collider& other) {
    switch (other.Object().Layer()) {
        case Definitions::Layer_Water:
            IsInWater = false;
            Splash(other);
            break;
        case Definitions::Layer_RoughRoad:
            IsOnRoughRoad = false;
            break;
        case Definitions::Layer_FollowFloor:
            FollowFloor = false;
            break;
        default:
            break;
    }
}

void Car::OnCollisionEnter(const Engine::Collision& collision) {
    if (!collision.object) return;
    GameEvent& events = Singleton::Events();
    // Tag and layer are tested independently: a crash area on the ground layer raises both events,
    // the crash one first.
    if (collision.object->CompareTag(Definitions::Tag_CrashArea))
        events.OnCarHitCrashArea.Invoke(this, collision);
    if (collision.object->Layer() == Definitions::Layer_Ground) events.OnCarHitGround.Invoke(this, collision);
}

float WaterArea::SurfacePositionY() const {
    // Without a surface point, the area's own origin height stands in for the surface.
    const Engine::Transform* p = surfacePoint.Get();
    return p ? p->Position().y : GetTransform().Position().y;
}

void WaterArea::OnTriggerEnter(Engine::Collider& other) {
    if (Ship* ship = other.GetComponent<Ship>()) ship->IsInWater = true;
}

void WaterArea::OnTriggerExit(Engine::Collider& other) {
    if (Ship* ship = other.GetComponent<Ship>()) ship->IsInWater = false;
}

}  // namespace Fennel
