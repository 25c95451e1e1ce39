// One physics step of a level-sized world plus the ray casts of a frame, built
// once through the engine's physics layer and once directly in Bullet, so the
// layer's own cost shows beside Bullet's. The layout is shared by both.
//
//   physics_bench --benchmark_repetitions=15 --benchmark_report_aggregates_only=true

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

namespace Fennel::Bench {
namespace {

using Engine::Vec3;

// ---- the level --------------------------------------------------------------

constexpr int kPieces = 30;            // track boxes, end to end along z
constexpr float kPieceLength = 10.0f;  // units
constexpr int kTriggers = 10;
constexpr int kCars = 2;
constexpr int kBlocks = 10;         // box colliders per car
constexpr float kBlockSize = 0.9f;  // units
constexpr float kStep = 0.02f;      // s
constexpr float kSpeed = 10.0f;     // units/s, the push of each car
constexpr int kRaysPerCar = 10;
constexpr uint32_t kGroundMask = 1u << 12;
constexpr uint32_t kSurfaceMask = (1u << 12) | (1u << 4);
// Bit 4 is in kSurfaceMask, while 13 and 15 are in neither ray mask. Handed out by i % 3, layer 4
// goes to four of the ten triggers (0, 3, 6, 9).
constexpr int kTriggerLayers[] = {4, 13, 15};
// At kStep this is 50 * 0.02 = 1 s of simulated time.
constexpr int kSettleSteps = 50;

// Centred half a unit down with a height of 1, so the top face lies at y = 0. Piece i covers z
// from 10i - 5 to 10i + 5 and meets its neighbours without a gap.
Vec3 PiecePosition(int i) {
    return Vec3(0.0f, -0.5f, static_cast<float>(i) * kPieceLength);
}
const Vec3 kPieceSize(8.0f, 1.0f, kPieceLength);
// Centres run from z = 15 to 15 + 28 * 9 = 267. The last trigger ends at 269, before kTrackEnd (28
// * 10 = 280), so the cars reach it before they are sent back.
Vec3 TriggerPosition(int i) {
    return Vec3(0.0f, 0.5f, 15.0f + 28.0f * static_cast<float>(i));
}
const Vec3 kTriggerSize(8.0f, 2.0f, 4.0f);
// The cars start side by side, 4 units apart. At y = 0.5 the undersides of their blocks hang at
// 0.5 - 0.45 = 0.05, just above the track.
Vec3 CarStart(int car) {
    return Vec3(car == 0 ? -2.0f : 2.0f, 0.5f, 2.0f);
}
// Two columns by five rows, one unit apart: block 7 gives x = -0.5 + 1 = 0.5 and z = -2 + 3 = 1.
// Blocks 0.9 wide leave gaps of 0.1 between them.
Vec3 BlockOffset(int i) {
    return Vec3(-0.5f + static_cast<float>(i % 2), 0.0f, -2.0f + static_cast<float>(i / 2));
}
// Cars run back to the start before the track ends.
constexpr float kTrackEnd = (kPieces - 2) * kPieceLength;

// Ray origins and lengths of one car: wheel rays under eight blocks, two ground probes.
struct Ray {
    Vec3 origin;
    float length;
    uint32_t mask;
};
// Both levels build their rays here, so they differ only in how a local point becomes a world
// point, which the caller passes in. Wheel rays start at block centres and follow the car's
// rotation. The two probes are offset along world axes and start 5 units above the car. Rays are
// appended, so the caller clears the list first.
template <class ToWorld>
void CarRays(ToWorld toWorld, Vec3 carPosition, std::vector<Ray>& out) {
    for (int i = 0; i < kRaysPerCar - 2; ++i) {
        out.push_back({toWorld(BlockOffset(i)), 1.0f, kSurfaceMask});
    }
    out.push_back({carPosition + Vec3(0.0f, 5.0f, 0.0f), 10.0f, kGroundMask});
    out.push_back({carPosition + Vec3(0.0f, 5.0f, 1.0f), 10.0f, kSurfaceMask});
}

// ---- through the engine -----------------------------------------------------

// Stands in for the game components that listen to contacts.
class ContactCounter : public Engine::Component {
public:
    void OnTriggerEnter(Engine::Collider&) override { ++count; }
    void OnTriggerExit(Engine::Collider&) override { ++count; }
    void OnCollisionEnter(const Engine::Collision&) override { ++count; }
    int count = 0;
};

// The layout as scene objects with the engine's colliders and bodies. The constructor builds
// everything and settles it, so a benchmark that constructs the level ahead of its loop times only
// Step and CastRays.
class EngineLevel {
public:
    EngineLevel() {
        for (int i = 0; i < kPieces; ++i) {
            Engine::SceneObject& piece = Box("piece", PiecePosition(i), kPieceSize, nullptr);
            piece.SetLayer(12);
        }
        for (int i = 0; i < kTriggers; ++i) {
            Engine::SceneObject& volume = Box("volume", TriggerPosition(i), kTriggerSize, nullptr);
            volume.SetLayer(kTriggerLayers[i % 3]);
            volume.GetComponent<Engine::Collider>()->SetTrigger(true);
            volume.AddComponent<ContactCounter>();
        }
        for (int c = 0; c < kCars; ++c) {
            Engine::SceneObject& car = scene_.CreateObject("car");
            car.GetTransform().SetPosition(CarStart(c));
            for (int i = 0; i < kBlocks; ++i) {
                // Blocks get the car's start plus their offset, not the bare offset, although the
                // car is their parent.
                Box("block", CarStart(c) + BlockOffset(i), Vec3(kBlockSize), &car.GetTransform());
            }
            cars_.push_back(&car.AddComponent<Engine::RigidBody>());
            car.AddComponent<ContactCounter>();
        }
        for (int i = 0; i < kSettleSteps; ++i) {
            Step();
        }
    }

    // Each call asks for 10 * 0.02 = 0.2 units of travel per car. Past the track end only z is
    // reset, so the car keeps its current x and y; CarStart(0).z serves both because the two
    // starts share z = 2.
    void Step() {
        for (Engine::RigidBody* car : cars_) {
            const Vec3 p = car->Position();
            if (p.z > kTrackEnd) {
                car->GetTransform().SetPosition(Vec3(p.x, p.y, CarStart(0).z));  // as the game places a car
            } else {
                car->MoveTo(p + Vec3(0.0f, 0.0f, kSpeed * kStep));
            }
        }
        world_.Step(kStep);
    }

    int CastRays() {
        // Clearing keeps the vector's capacity, so after the first call the 20 rays (10 per car)
        // need no new allocation.
        rays_.clear();
        for (Engine::RigidBody* car : cars_) {
            const Engine::Transform& t = car->GetTransform();
            CarRays([&](Vec3 local) { return t.LocalToWorld(local); }, t.Position(), rays_);
        }
        int hits = 0;
        Engine::RaycastHit hit;
        // The hit details are overwritten from ray to ray; only the count is kept.
        for (const Ray& r : rays_) {
            hits += world_.RayCast(r.origin, -Engine::Axis::Up, r.length, r.mask, hit) ? 1 : 0;
        }
        return hits;
    }

private:
    // Takes the full size of the box, unlike Bullet's own box shape, which wants half extents. The
    // layer is left for the caller to set.
    Engine::SceneObject& Box(const char* name, Vec3 at, Vec3 size, Engine::Transform* parent) {
        Engine::SceneObject& o = scene_.CreateObject(name, parent);
        o.GetTransform().SetPosition(at);
        o.AddComponent<Engine::Collider>().SetBox(size);
        return o;
    }

    // world_ is built from scene_, so scene_ must be declared first; it is then also destroyed
    // last.
    Engine::Scene scene_;
    Engine::PhysicsWorld world_{scene_};
    std::vector<Engine::RigidBody*> cars_;
    std::vector<Ray> rays_;
};

// ---- straight in Bullet -----------------------------------------------------

btVector3 Bt(Vec3 v) {
    return btVector3(v.x, v.y, v.z);
}

// Closest hit on objects whose layer (kept in the user index) is in the mask.
class LayerRayCallback : public btCollisionWorld::ClosestRayResultCallback {
public:
    LayerRayCallback(const btVector3& from, const btVector3& to, uint32_t mask)
        : ClosestRayResultCallback(from, to), mask_(mask) {}
    // Replaces Bullet's group and mask test, so the broadphase filters given to the objects play
    // no part in these rays. Layers must lie in 0 to 31 for the shift. Cars carry layer 0, which
    // is in neither mask, so a wheel ray starting inside a block doesn't hit its own car.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return ((1u << o->getUserIndex()) & mask_) != 0;
    }

private:
    uint32_t mask_;
};

// The same layout with plain Bullet objects, owned here through unique_ptr. Bullet keeps only raw
// pointers to shapes and bodies, so what it points to has to stay alive as long as the world uses
// it.
class RawLevel {
public:
    RawLevel() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
        world_.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        world_.setForceUpdateAllAabbs(false);  // as the engine sets it up
        for (int i = 0; i < kPieces; ++i) {
            Static(PiecePosition(i), kPieceSize, 12, false);
        }
        for (int i = 0; i < kTriggers; ++i) {
            Static(TriggerPosition(i), kTriggerSize, kTriggerLayers[i % 3], true);
        }
        for (int c = 0; c < kCars; ++c) {
            // The true turns on the compound's own bounding tree over its children; 4 is just the
            // initial capacity, and the list grows to the ten blocks.
            auto compound = std::make_unique<btCompoundShape>(true, 4);
            for (int i = 0; i < kBlocks; ++i) {
                shapes_.push_back(std::make_unique<btBoxShape>(Bt(Vec3(kBlockSize * 0.5f))));
                btTransform local(btQuaternion::getIdentity(), Bt(BlockOffset(i)));
                // The compound doesn't own its children. shapes_ may reallocate as it grows, but
                // that moves the unique_ptrs and not the shapes, so these pointers stay valid.
                compound->addChildShape(local, shapes_.back().get());
            }
            btVector3 inertia;
            compound->calculateLocalInertia(1.0f, inertia);
            // Without a motion state the start pose has to come through m_startWorldTransform, and
            // the body's world transform is the one place to read its pose later.
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, compound.get(), inertia);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), Bt(CarStart(c)));
            auto body = std::make_unique<btRigidBody>(info);
            // Bullet scales the velocity by (1 - damping)^dt. With 1 - damping = e^-0.05, a 0.02 s
            // step multiplies spin by e^-0.001, about 0.999, which is a steady decay rate of 0.05
            // per second.
            body->setDamping(0.0f, 1.0f - std::exp(-0.05f));
            body->setUserIndex(0);
            world_.addRigidBody(body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            // Keeps a resting car from falling asleep, which would drop it out of the solver's
            // work and change what a step costs.
            body->setActivationState(DISABLE_DEACTIVATION);
            compounds_.push_back(std::move(compound));
            cars_.push_back(std::move(body));
        }
        for (int i = 0; i < kSettleSteps; ++i) {
            Step();
        }
    }

    // Members are destroyed in reverse order, so the bodies and statics go before world_. They are
    // taken out of the world first, or its destructor would walk freed objects.
    ~RawLevel() {
        for (auto& car : cars_) {
            world_.removeRigidBody(car.get());
        }
        for (auto& o : statics_) {
            world_.removeCollisionObject(o.get());
        }
    }

    void Step() {
        for (auto& car : cars_) {
            // A copy: the edits reach the body only through setCenterOfMassTransform, which also
            // moves the interpolation pose. The velocities keep the values the solver left.
            btTransform pose = car->getWorldTransform();
            if (pose.getOrigin().z() > kTrackEnd) {
                pose.getOrigin().setZ(CarStart(0).z);
            } else {
                pose.getOrigin() += btVector3(0.0f, 0.0f, kSpeed * kStep);
            }
            car->setCenterOfMassTransform(pose);
        }
        // Zero substeps makes Bullet run exactly one step of the given length, with no accumulated
        // time carried between calls.
        world_.stepSimulation(kStep, 0, kStep);
    }

    int CastRays() {
        rays_.clear();
        for (auto& car : cars_) {
            const btTransform& pose = car->getWorldTransform();
            const btVector3& o = pose.getOrigin();
            CarRays(
                [&](Vec3 local) {
                    const btVector3 w = pose * Bt(local);
                    return Vec3(w.x(), w.y(), w.z());
                },
                Vec3(o.x(), o.y(), o.z()), rays_);
        }
        int hits = 0;
        for (const Ray& r : rays_) {
            const btVector3 from = Bt(r.origin);
            // Bullet wants an end point where the engine takes a direction and a length: a probe
            // from y = 5.5 with length 10 ends at y = -4.5.
            const btVector3 to = Bt(r.origin - Engine::Axis::Up * r.length);
            LayerRayCallback callback(from, to, r.mask);
            world_.rayTest(from, to, callback);
            hits += callback.hasHit() ? 1 : 0;
        }
        return hits;
    }

private:
    void Static(Vec3 at, Vec3 size, int layer, bool trigger) {
        shapes_.push_back(std::make_unique<btBoxShape>(Bt(size * 0.5f)));
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shapes_.back().get());
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(at)));
        // This index is the layer that LayerRayCallback tests.
        object->setUserIndex(layer);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        object->setCollisionFlags(flags);
        // With forced bounds updates off, a step refreshes the bounds of active objects only, so
        // sleeping statics are passed over. Their bounds are computed when they are added, so the
        // pose must be set before that.
        object->setActivationState(ISLAND_SLEEPING);
        // Leaving the static group out of the mask stops static pairs from forming. Triggers reach
        // down to y = -0.5 and so overlap the track, and without this they would be tested against
        // it.
        world_.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        statics_.push_back(std::move(object));
    }

    // Declaration order matters: the dispatcher points at the configuration, and the world points
    // at all four members above it.
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCompoundShape>> compounds_;
    std::vector<std::unique_ptr<btCollisionObject>> statics_;
    std::vector<std::unique_ptr<btRigidBody>> cars_;
    std::vector<Ray> rays_;
};

// ---- the measurements -------------------------------------------------------

template <class Level>
void StepAndRays(benchmark::State& state) {
    // Construction and settling happen before the loop and are not timed.
    Level level;
    int hits = 0;
    for (auto _ : state) {
        level.Step();
        hits += level.CastRays();
    }
    // Averaged over the iterations, at most 20 for two cars of ten rays. Comparing it between the
    // two levels shows whether they answer the same rays alike.
    state.counters["hits/iter"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}

template <class Level>
void StepOnly(benchmark::State& state) {
    Level level;
    for (auto _ : state) {
        level.Step();
    }
}

// Nothing steps inside the loop, so the cars stay where settling left them and the same 20 rays
// are cast each time.
template <class Level>
void RaysOnly(benchmark::State& state) {
    Level level;
    int hits = 0;
    for (auto _ : state) {
        hits += level.CastRays();
    }
    state.counters["hits/iter"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}

// The wrappers give each template instance a plain name for the reports and for filtering.
void BM_EngineStepAndRays(benchmark::State& s) {
    StepAndRays<EngineLevel>(s);
}
void BM_BulletStepAndRays(benchmark::State& s) {
    StepAndRays<RawLevel>(s);
}
void BM_EngineStep(benchmark::State& s) {
    StepOnly<EngineLevel>(s);
}
void BM_BulletStep(benchmark::State& s) {
    StepOnly<RawLevel>(s);
}
void BM_EngineRays(benchmark::State& s) {
    RaysOnly<EngineLevel>(s);
}
void BM_BulletRays(benchmark::State& s) {
    RaysOnly<RawLevel>(s);
}

BENCHMARK(BM_EngineStepAndRays)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BulletStepAndRays)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BulletStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineRays)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BulletRays)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Fennel::Bench

BENCHMARK_MAIN();
