#pragma once
// One track. Its axes are those of RotationPivot; GoalDistance is measured once,
// at creation, along the pivot's forward axis from the player's start to the goal.

#include "core/ComponentDataBehaviour.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Fennel {

class Car;

class Level : public ComponentDataBehaviour {
public:
    int32_t ID = 0;                                // the level's number as reported to analytics
    Engine::Ref<Engine::Transform> RotationPivot;  // its axes are the track's axes
    Engine::Ref<Engine::Transform> goalLine;       // a point on the goal line
    float GoalDistance = 0.0f;                     // scene units, computed at creation
    Engine::Ref<Car> carAtStartPos;                // the player's car at its start position
    // Block types a car needs to win here ("Glider"), for the lose screen; the game's own, optional.
    std::vector<std::string> Needs;

    Engine::Vec3 Forward() const { return Pivot().Forward(); }
    Engine::Vec3 Up() const { return Pivot().Up(); }
    Engine::Vec3 Right() const { return Pivot().Right(); }

    template <class V>
    void Fields(V& v) {
        v("ID", ID);
        v("RotationPivot", RotationPivot);
        v("goalLine", goalLine);
        v("carAtStartPos", carAtStartPos);
        v("Needs", Needs);
    }

protected:
    void OnCreate() override;

private:
    // The level's own transform stands in for a missing pivot.
    const Engine::Transform& Pivot() const;
};

}  // namespace Fennel
