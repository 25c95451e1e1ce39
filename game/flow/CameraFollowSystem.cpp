/*
 * Moves each PlayerCamera with the player's car and draws it in where ground blocks the line
 * between them. A level load resets the pose and records offsetToCar, which each late update adds
 * to the car's position. ClearDistance then measures how much of that line is open. The shortfall
 * goes into pulledIn, which lives on the camera and carries the easing from frame to frame.
 */
#include "game/flow/CameraFollowSystem.h"

#include "core/Definitions.h"
#include "core/Player.h"
#include "core/PlayerCamera.h"
#include "core/Singleton.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace Fennel {

CameraFollowSystem::CameraFollowSystem() {
    Singleton::Events().OnLevelLoaded.AddListener<&CameraFollowSystem::OnLevelLoaded>(this);
}

void CameraFollowSystem::OnDestroy() {
    Singleton::Events().OnLevelLoaded.RemoveListener<&CameraFollowSystem::OnLevelLoaded>(this);
}

void CameraFollowSystem::OnLevelLoaded() {
    Player* player = Singleton::Entities().GetSingleton<Player>();
    Engine::Transform* car = player ? player->car.GetTransform() : nullptr;
    for (PlayerCamera* camera : Singleton::Entities().GetComponents<PlayerCamera>()) {
        Engine::Transform& t = camera->GetTransform();
        t.SetPose(camera->InitialPosition, camera->InitialRotation);
        camera->pulledIn = 0.0f;
        // Measured after the pose is reset; otherwise the offset would include wherever the last
        // race left the camera.
        if (car) camera->offsetToCar = t.Position() - car->Position();
    }
}

void CameraFollowSystem::OnLateUpdate(float deltaTime) {
    Player* player = Singleton::Entities().GetSingleton<Player>();
    Engine::Transform* car = player ? player->car.GetTransform() : nullptr;
    if (!car) return;
    Engine::Vec3 carPosition = car->Position();
    // The share of the remaining ease-out still left after this frame. Being exponential, it adds
    // up the same at any frame rate: after 0.35 s about 37% is left.
    const float ease = std::exp(-std::max(deltaTime, 0.0f) / kPullSettleTime);
    for (PlayerCamera* camera : Singleton::Entities().GetComponents<PlayerCamera>()) {
        const Engine::Vec3 follow = carPosition + camera->offsetToCar;
        // The line from a little over the car: the car's own origin sits at the ground.
        const Engine::Vec3 eye = carPosition + Engine::Vec3(0.0f, 1.0f, 0.0f);
        const float full = glm::length(follow - eye);
        // The blocked part of the line: with 10 units in full and 7 clear, the camera must come in
        // by 3.
        const float need = full - ClearDistance(eye, follow);
        // In at once, so the view never goes into the ground; out gently.
        camera->pulledIn = need >= camera->pulledIn ? need : need + (camera->pulledIn - need) * ease;
        if (camera->pulledIn < 1e-3f) camera->pulledIn = 0.0f;  // exactly the offset again
        // A zero direction when the two points coincide, where normalising would divide by zero.
        const Engine::Vec3 along = full > 0.0f ? (follow - eye) / full : Engine::Vec3(0.0f);
        camera->GetTransform().SetPosition(follow - along * camera->pulledIn);
    }
}

float CameraFollowSystem::ClearDistance(Engine::Vec3 from, Engine::Vec3 to) {
    const float full = glm::length(to - from);
    // The negated test also catches a NaN length, which a plain `full <= 0` would let through.
    if (!(full > 0.0f)) return 0.0f;
    const Engine::Vec3 direction = (to - from) / full;
    float travelled = 0.0f;
    // Past a few props at most; the rest of the line is then taken as clear.
    for (int i = 0; i < 4 && travelled < full; ++i) {
        Engine::RaycastHit hit;
        const Engine::Vec3 origin = from + direction * travelled;
        if (!Engine::Physics::RayCast(origin, direction, full - travelled, Definitions::Mask_Ground, hit)) {
            return full;
        }
        const Engine::Vec3 size = hit.collider->Bounds().Size();
        // Height is left out of the test, so a tall but narrow tree still counts as a prop.
        if (size.x >= kPropSize || size.z >= kPropSize) {
            // `hit.distance` runs from this ray's origin, so the distance already travelled is
            // added. Ground hit at 0.4 would give -0.2, which is held at 0.
            return std::max(0.0f, travelled + hit.distance - kGroundClearance);
        }
        // The small step past the hit keeps the next ray from starting on the same surface.
        travelled += hit.distance + 0.01f;
    }
    return full;
}

}  // namespace Fennel
