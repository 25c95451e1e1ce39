#pragma once
// Drives the cars: configures a car from its blocks whenever they change during a
// race, decides each frame where a moving car heads and how fast it should go
// (surface alignment, wheels, water, propellers, rough road, caterpillars, jets,
// caps, follow floors, tilt reset), and pushes it each physics step.

#include "core/SystemBase.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"

#include <deque>
#include <vector>

namespace Fennel {

class Block2D;
class Car;
class Jet;
class Rotating;
class Wheel;

class CarMovementSystem : public SystemBase, public IFixedUpdateSystem, public IUpdateSystem {
public:
    CarMovementSystem();
    void OnDestroy() override;

    // Configuration from the parts.
    void SetCarState(Car& car, Block2D* block2D, bool checkSeparetion);
    void SetCarMaxSpeed(Car& car);
    void SetCarPosRot(Car& car);

    // Per frame and per physics step.
    void OnUpdate(float deltaTime) override;
    void OnFixedUpdate(float deltaTime) override;
    bool IsWheelGrounded(const Wheel& wheel, Engine::Vec3 groundDir);

    // Channel handlers.
    void OnLevelLoaded();
    void RaceStart();
    void OnBlockAdded(Car* car, Block2D* block);
    void OnBlockRemoved(Car* car, Block2D* block);
    void RaceEnd();
    void OnHitGoalLine(Car* car);
    void DestroyBlock(Car* car, Block2D* block);
    void StopAllEffects(Car& car);

private:
    void UpdateCar(Car& car, float dt);
    void FixedUpdateCar(Car& car, float dt);
    void BurnJets(Car& car, float dt);
    // Sets a car tipped past the angle limit straight along the track; whether it did.
    bool TiltReset(Car& car);
    // The registered cars in registry order, gathered into `buffer`. The frame
    // and step passes keep their own buffers so they allocate nothing per frame.
    static std::vector<Car*>& Cars(std::vector<Car*>& buffer);

    std::vector<Car*> updateCars_;
    std::vector<Car*> fixedCars_;
    std::vector<Engine::Ref<Jet>> jetBuffer_;
    std::vector<Rotating*> spinning_;  // StopAllEffects', kept for its storage
    std::vector<Wheel*> treadWheels_;  // SetCarMaxSpeed's, kept for its storage
    // SetCarState's blocks cut off from the driver, one list per nested call
    // (returning a block reconfigures the car again from inside the loop).
    std::deque<std::vector<Block2D*>> cutOffs_;
    size_t cutOffDepth_ = 0;
};

}  // namespace Fennel
