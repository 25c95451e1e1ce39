#pragma once
// A car: its rigid body, its grid, its state in the race, the part lists its
// blocks give it, and its contact sensing (goal line, water, rough road, follow
// floor, crash areas and the ground).

#include "core/ComponentDataBehaviour.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

#include <vector>

namespace Engine {
class RigidBody;
class SceneObject;
}  // namespace Engine

namespace Fennel {

class AssembleData;
class Glider;
class Jet;
class Wheel;
class Wing;

class Car final : public ComponentDataBehaviour {
public:
    Engine::Ref<Engine::RigidBody> Rb;  // kinematic while the car is not moving
    bool IsMoving = false;              // has a driver and at least two blocks
    bool IsOnGround = false;            // a wheel touched a surface this frame
    bool IsInWater = false;
    bool FollowFloor = false;
    float SurfacePosY = 0.0f;  // world y of the surface of the water entered last
    bool IsOnRoughRoad = false;
    float CurrentMaxSpeed = 0.0f;  // units/s the parts allow; 0 when not moving
    float CurrentSpeed = 0.0f;     // units/s the car is pushed along TargetForward
    Engine::Quat InitialRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Engine::Vec3 InitialPosition{0.0f};
    float InitialOffsetToGround = 0.0f;  // units: origin above the ground below the ray source, at level load
    Engine::Ref<Engine::Transform> RaySource;   // where ground and surface rays start
    Engine::Ref<Engine::Transform> RaySource2;  // kept for data; read by nothing
    Engine::Ref<Fennel::AssembleData> AssembleData;

    // Built by each configuration of a moving car; replaced, never edited in place.
    std::vector<Engine::Ref<Wheel>> SmallWheels;
    std::vector<Engine::Ref<Wheel>> LargeWheels;
    std::vector<Engine::Ref<Wing>> Wings;
    std::vector<Engine::Ref<Jet>> Jets;
    std::vector<Engine::Ref<Engine::SceneObject>> Ships;
    std::vector<Engine::Ref<Wheel>> Caterpillars;
    std::vector<Engine::Ref<Engine::SceneObject>> PropellerUps;
    std::vector<Engine::Ref<Engine::SceneObject>> PropellerFronts;
    std::vector<Engine::Ref<Glider>> Gliders;

    Engine::Vec3 TargetForward{0.0f, 0.0f, 1.0f};         // unit direction the car is pushed in
    Engine::Quat TargetRotation{1.0f, 0.0f, 0.0f, 0.0f};  // aligns the car with the surface below
    float TargetUpwardDelta = 0.0f;  // units the car must rise to its propeller hover height

    template <class V>
    void Fields(V& v) {
        v("RaySource", RaySource);
        v("RaySource2", RaySource2);
    }

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
    void OnCollisionEnter(const Engine::Collision& collision) override;

protected:
    void OnCreate() override;

private:
    void Splash(Engine::Collider& water);
};

// A water trigger volume and its surface.
class WaterArea final : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> surfacePoint;  // a point on the water surface

    float SurfacePositionY() const;

    template <class V>
    void Fields(V& v) {
        v("surfacePoint", surfacePoint);
    }

    // Marks a ship part's hull as in the water while its collider is inside.
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
};

}  // namespace Fennel
