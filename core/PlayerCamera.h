#pragma once
// A camera that follows the player's car at the offset its scene placement gives.

#include "core/ComponentDataBehaviour.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"

namespace Engine {
class Camera;
}

namespace Fennel {

class PlayerCamera : public ComponentDataBehaviour {
public:
    Engine::Vec3 offsetToCar{0.0f};      // camera position minus the car's, measured at each level load
    Engine::Ref<Engine::Camera> Camera;  // the camera on the same object, set at creation
    Engine::Vec3 InitialPosition{0.0f};  // world position at creation
    Engine::Quat InitialRotation{1.0f, 0.0f, 0.0f, 0.0f};  // world rotation at creation
    float pulledIn = 0.0f;  // how far the camera is drawn toward the car to keep ground out; 0 at each load

    template <class V>
    void Fields(V&) {}

protected:
    void OnCreate() override;
};

}  // namespace Fennel
