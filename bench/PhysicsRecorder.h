#pragma once
// Writes a PhysicsRecording of an engine world while it is attached: before
// every step and every ray it compares what Bullet holds with what it saw last
// and notes the differences (objects come and gone, new shapes, filters, poses),
// then the body states, the step or the ray itself.

#include "bench/PhysicsRecording.h"
#include "engine/physics/PhysicsTrace.h"

#include <unordered_map>

class btCollisionObject;
class btCollisionShape;

namespace Engine {
class PhysicsWorld;
}

namespace Fennel::Bench {

class PhysicsRecorder : public Engine::PhysicsTrace {
public:
    explicit PhysicsRecorder(Engine::PhysicsWorld& world);
    ~PhysicsRecorder() override;
    PhysicsRecorder(const PhysicsRecorder&) = delete;
    PhysicsRecorder& operator=(const PhysicsRecorder&) = delete;

    void BeforeStep(const btDiscreteDynamicsWorld& world, float dt) override;
    void AfterStep(const btDiscreteDynamicsWorld& world) override;
    void RayCast(const btDiscreteDynamicsWorld& world, Engine::Vec3 from, Engine::Vec3 to, uint32_t layerMask,
                 bool hit) override;

    PhysicsRecording& Recording() { return recording_; }

private:
    struct Known {
        int id = -1;
        int uid = -1;  // the broadphase proxy's, new with every addition to the world
        const btCollisionShape* shape = nullptr;
        ObjectSetup setup;
        ShapeCopy shapeCopy;
        btTransform pose = btTransform::getIdentity();  // last noted, or as the last step left it
        btTransform interpolation = btTransform::getIdentity();
        bool seen = false;
    };

    void Sync(const btDiscreteDynamicsWorld& world, bool beforeStep);
    void NoteLayers();
    void NoteState(const btCollisionObject& object, Known& known, bool beforeStep, bool added);
    ObjectSetup SetupOf(const btCollisionObject& object) const;
    ShapeCopy CopyOf(const btCollisionShape& shape, const btCollisionObject& object, bool withMesh) const;
    void Push(PhysicsOp op) { recording_.ops.push_back(op); }

    Engine::PhysicsWorld& world_;
    PhysicsRecording recording_;
    std::unordered_map<const btCollisionObject*, Known> known_;
    std::array<uint32_t, 32> layers_{};
    bool first_ = true;
};

}  // namespace Fennel::Bench
