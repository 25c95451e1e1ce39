#pragma once
// Plays a PhysicsRecording straight into a Bullet world of its own, set up as
// the engine sets up its world, with no engine, systems or routines: the
// objects, filters, shapes, body states, steps and ray casts of the race, and
// nothing else. What it costs is the floor the engine's race is measured against.

#include "bench/PhysicsRecording.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace Fennel::Bench {

class RawReplay {
public:
    explicit RawReplay(const PhysicsRecording& recording);
    ~RawReplay();
    RawReplay(const RawReplay&) = delete;
    RawReplay& operator=(const RawReplay&) = delete;

    // Builds the world as the race found it (not part of the race's cost).
    void Prepare();
    // Plays the race up to its end (the rollout after it is left out); returns
    // how many rays hit something.
    int Play();
    // After Play with `check`: the largest distance between a body's pose after
    // a step here and in the race (units), and how many rays disagreed.
    void SetCheck(bool check) { check_ = check; }
    double Deviation() const { return deviation_; }
    int RayMismatches() const { return rayMismatches_; }

    // The engine-side facts a raw filter needs, kept in each object's user pointer.
    struct Info {
        int id = -1;
        int carrier = -1;  // the body this object moves with (itself for a body)
        uint32_t layers = 0;
        bool trigger = false;
        bool dynamic = false;
    };

private:
    struct Object;
    class PairFilter;

    void Run(size_t from, size_t to);
    void Apply(const PhysicsOp& op);
    void Add(int id, const ObjectSetup& setup, const ShapeCopy& shape);
    void Remove(int id);
    void Reshape(int id, const ShapeCopy& shape);
    void Reset(int id, const ObjectSetup& setup);
    void Describe(Object& o, const ObjectSetup& setup);
    void Configure(Object& o);
    void Enter(Object& o);
    void Leave(Object& o);
    btCollisionShape* Build(const ShapeCopy& copy, Object& owner);
    void CheckStep();
    bool CastRay(const RayCopy& ray);

    const PhysicsRecording& recording_;
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::unique_ptr<PairFilter> filter_;
    std::vector<std::unique_ptr<Object>> objects_;  // by id
    std::array<uint32_t, 32> layers_{};
    size_t stepIndex_ = 0;
    bool check_ = false;
    double deviation_ = 0.0;
    int rayMismatches_ = 0;
};

}  // namespace Fennel::Bench
