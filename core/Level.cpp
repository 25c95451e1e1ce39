/*
 * Measures how far the goal lies ahead of the start, after registering the level, so a level with
 * missing references can still be looked up.
 */
#include "core/Level.h"

#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"

namespace Fennel {

const Engine::Transform& Level::Pivot() const {
    const Engine::Transform* pivot = RotationPivot.Get();
    return pivot ? *pivot : GetTransform();
}

void Level::OnCreate() {
    ComponentDataBehaviour::OnCreate();
    const Engine::Transform* goal = goalLine.Get();
    const Engine::Transform* start = carAtStartPos.GetTransform();
    if (!RotationPivot || !goal || !start) {
        Engine::Log::Error("Level '" + Object().Name() +
                           "' lacks its RotationPivot, goalLine or carAtStartPos; GoalDistance is 0");
        GoalDistance = 0.0f;
        return;
    }
    // Only the forward part counts: with forward (0, 0, 1), a goal offset of (3, 0, 100) gives
    // 100.
    GoalDistance = glm::dot(goal->Position() - start->Position(), Forward());
}

}  // namespace Fennel
