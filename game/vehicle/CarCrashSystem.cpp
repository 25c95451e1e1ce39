#include "game/vehicle/CarCrashSystem.h"

#include "core/Main.h"
#include "core/Singleton.h"
#include "engine/math/Random.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleEffect.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "game/assembly/GridUtility.h"
#include "game/data/AssembleData.h"
#include "game/data/Block2D.h"
#include "game/data/Car.h"
#include "game/data/CarSettings.h"
#include "game/data/Parts.h"

#include <algorithm>

namespace Fennel {
namespace {

constexpr float kWreckReturnTime = 0.25f;  // s

// How fast the car ran into the other collider: both velocities as the step in
// which they met began. Contacts are reported after the step that resolved them,
// when a solid obstacle has already stopped the car and a loose one has been
// knocked away, so velocities read then say nothing about the hit. Against a
// crash area without a body of its own this is the car's own velocity.
Engine::Vec3 ImpactVelocity(const Engine::Collision& collision) {
    return collision.relativeVelocity;
}

}  // namespace

CarCrashSystem::CarCrashSystem() {
    wreckBlocks_.reserve(32);  // a car's worth
    GameEvent& e = Singleton::Events();
    e.OnCarHitCrashArea.AddListener<&CarCrashSystem::OnCarHitCrashArea>(this);
    e.OnCarHitGround.AddListener<&CarCrashSystem::OnCarHitGround>(this);
}

void CarCrashSystem::OnDestroy() {
    GameEvent& e = Singleton::Events();
    e.OnCarHitCrashArea.RemoveListener<&CarCrashSystem::OnCarHitCrashArea>(this);
    e.OnCarHitGround.RemoveListener<&CarCrashSystem::OnCarHitGround>(this);
}

void CarCrashSystem::OnCarHitCrashArea(Car* car, const Engine::Collision& collision) {
    if (!car || collision.contacts.empty()) return;
    CarSettings* s = Singleton::Entities().GetSingleton<CarSettings>();
    if (!s) return;
    const Engine::ContactPoint& contact = collision.contacts.front();
    if (glm::dot(contact.normal, car->TargetForward) < s->WreckDirectionSimilarity) return;
    float forwardVelocity = glm::dot(ImpactVelocity(collision), car->TargetForward);
    if (!(car->CurrentSpeed > s->WreckSpeed || forwardVelocity > s->WreckRbSpeed)) return;
    CarWreck(*car);
    Main* main = Singleton::Entities().GetSingleton<Main>();
    if (Engine::ParticleEffect* crash = main ? main->CrashParticle.Get() : nullptr) {
        crash->GetTransform().SetPosition(contact.point);
        crash->Play();
    }
}

void CarCrashSystem::OnCarHitGround(Car*, const Engine::Collision&) {}

void CarCrashSystem::CarWreck(Car& car) {
    car.IsMoving = false;
    car.CurrentSpeed = 0.0f;
    if (car.Rb) car.Rb->SetKinematic(true);
    AssembleData& data = *car.AssembleData;
    const float force = Singleton::Entities().GetSingleton<CarSettings>()->WreckForce;
    // The blocks as the wreck begins (returning them changes assembled2d), in
    // storage kept between wrecks; a wreck inside this one works in its own.
    std::vector<Engine::Ref<Block2D>> blocks = std::move(wreckBlocks_);
    blocks.assign(data.assembled2d.begin(), data.assembled2d.end());
    DebrisList debris;
    debris.reserve(blocks.size());
    for (const auto& ref : blocks) {
        Block2D* block = ref.Get();
        if (!block) continue;
        Engine::SceneObject* model = block->Block3DInstance.Get();
        if (model) {
            if (Engine::RigidBody* rb = Engine::RigidBody::AddTo(*model)) {
                rb->AddForce(Engine::Random::OnUnitSphere() * force, Engine::ForceMode::Impulse);
                data.CrashedBlocks.push_back(block);
                debris.push_back({block, rb});
            }
        }
        Singleton::Events().ReturnBlockToStock.Invoke(block, kWreckReturnTime);
    }
    blocks.clear();
    wreckBlocks_ = std::move(blocks);
    GridUtility::ClearGrid(data);
    for (const auto& wing : car.Wings) {
        if (wing && wing->WindParticle) wing->WindParticle->Stop();
    }
    for (const auto& jet : car.Jets) {
        if (jet && jet->JetParticle) jet->JetParticle->Stop();
    }
    if (!debris.empty()) car.StartRoutine(ClearDebris(&car, std::move(debris)));
}

Engine::Routine CarCrashSystem::ClearDebris(Car* car, DebrisList debris) {
    co_await Engine::Wait(kDebrisRestTime);
    // Only parts still lying from this wreck: a placement on the car since has
    // hidden them and emptied the list, and a later wreck gave them new bodies.
    auto lying = [car](const Debris& d) {
        const auto& crashed = car->AssembleData->CrashedBlocks;
        return d.block && d.body && std::find(crashed.begin(), crashed.end(), d.block) != crashed.end();
    };
    for (Debris& d : debris) {
        if (!lying(d)) continue;
        d.body->SetKinematic(true);
        d.restedAt = d.body->GetTransform().Position();
    }
    for (float t = 0.0f; t < kDebrisSinkTime;) {
        co_await Engine::NextFrame();
        t = std::min(kDebrisSinkTime, t + Engine::Time::Delta());
        const Engine::Vec3 down(0.0f, kDebrisSinkDepth * t / kDebrisSinkTime, 0.0f);
        for (const Debris& d : debris) {
            if (lying(d)) d.body->GetTransform().SetPosition(d.restedAt - down);
        }
    }
    for (const Debris& d : debris) {
        if (lying(d)) d.body->Object().SetActive(false);
    }
}

}  // namespace Fennel
