#pragma once
// Moves both progress bars during a race by how far each car has come along the
// track toward the goal.

#include "core/SystemBase.h"

namespace Fennel {

class Car;
class ProgressBar;

class ProgressBarSystem : public SystemBase, public IUpdateSystem {
public:
    void OnUpdate(float deltaTime) override;
    void SetProgressBar(Car& car, ProgressBar& bar);
    // The car's advance from its creation position along the track's forward
    // axis, as a fraction of the level's goal distance, clamped to 0..1.
    // Sideways and vertical moves do not count; 0 when the level measures no distance.
    static float GetCurrentProgress01(const Car& car);
};

}  // namespace Fennel
