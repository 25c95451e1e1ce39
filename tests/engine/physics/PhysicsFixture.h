#pragma once
// A scene whose physics world the engine loop steps, with builders for boxes
// and bodies and a probe that records every physics callback it receives.

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/RigidBody.h"
#include "tests/support/SceneFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace Fennel::Test {

// Records "<object> enter|exit|hit <other object>" for each callback.
class ContactProbe : public Engine::Component {
public:
    explicit ContactProbe(CallLog& log) : log_(log) {}

    void OnTriggerEnter(Engine::Collider& other) override { Record("enter", other.Object().Name()); }
    void OnTriggerExit(Engine::Collider& other) override { Record("exit", other.Object().Name()); }
    void OnCollisionEnter(const Engine::Collision& collision) override {
        collisions.push_back(collision);
        Record("hit", collision.object->Name());
    }

    std::vector<Engine::Collision> collisions;
    std::function<void()> afterEvent;  // runs after each record

private:
    void Record(const char* what, const std::string& other) {
        log_.Add(Object().Name() + " " + what + " " + other);
        if (afterEvent) afterEvent();
    }
    CallLog& log_;
};

class PhysicsFixture : public SceneFixture {
protected:
    PhysicsFixture() {
        loop.simulate = [this](float step) { world.Step(step); };
    }

    // Runs frames one physics step long, so that each runs exactly one step.
    void Steps(int n) { Frames(static_cast<uint64_t>(n), Engine::FrameClock::kFixedStep); }

    // An object at `position` with a box collider; static unless a body is above it.
    Engine::SceneObject& MakeBox(const std::string& name, Engine::Vec3 position, Engine::Vec3 size,
                                 Engine::Transform* parent = nullptr, int layer = 0) {
        Engine::SceneObject& o = Make(name, parent);
        o.SetLayer(layer);
        o.GetTransform().SetPosition(position);
        o.AddComponent<Engine::Collider>().SetBox(size);
        return o;
    }
    Engine::SceneObject& MakeTrigger(const std::string& name, Engine::Vec3 position, Engine::Vec3 size,
                                     int layer = 0) {
        Engine::SceneObject& o = MakeBox(name, position, size, nullptr, layer);
        o.GetComponent<Engine::Collider>()->SetTrigger(true);
        return o;
    }
    // A dynamic body with a box collider on its own object.
    Engine::RigidBody& MakeBody(const std::string& name, Engine::Vec3 position,
                                Engine::Vec3 size = Engine::Vec3(1.0f)) {
        Engine::SceneObject& o = MakeBox(name, position, size);
        return o.AddComponent<Engine::RigidBody>();
    }
    Engine::RigidBody& Body(const std::string& name) {
        return *scene.FindObject(name)->GetComponent<Engine::RigidBody>();
    }
    ContactProbe& Probe(Engine::SceneObject& o) { return o.AddComponent<ContactProbe>(calls); }

    // Declared after the scene (in the base): it goes first, and must leave the
    // scene's components in a sound state.
    Engine::PhysicsWorld world{scene};
};

}  // namespace Fennel::Test
