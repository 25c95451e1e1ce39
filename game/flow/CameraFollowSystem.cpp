#include "game/flow/CameraFollowSystem.h"

#include "core/Player.h"
#include "core/PlayerCamera.h"
#include "core/Singleton.h"
#include "engine/scene/Transform.h"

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
        if (car) camera->offsetToCar = t.Position() - car->Position();
    }
}

void CameraFollowSystem::OnLateUpdate(float) {
    Player* player = Singleton::Entities().GetSingleton<Player>();
    Engine::Transform* car = player ? player->car.GetTransform() : nullptr;
    if (!car) return;
    Engine::Vec3 carPosition = car->Position();
    for (PlayerCamera* camera : Singleton::Entities().GetComponents<PlayerCamera>()) {
        camera->GetTransform().SetPosition(carPosition + camera->offsetToCar);
    }
}

}  // namespace Fennel
