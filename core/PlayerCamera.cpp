/*
 * Registers the camera component and copies its starting pose, which later movement leaves
 * unchanged.
 */
#include "core/PlayerCamera.h"

#include "engine/scene/SceneObject.h"

namespace Fennel {

void PlayerCamera::OnCreate() {
    ComponentDataBehaviour::OnCreate();
    Camera = Object().ExactComponent<Engine::Camera>();
    InitialPosition = GetTransform().Position();
    InitialRotation = GetTransform().Rotation();
}

}  // namespace Fennel
