#pragma once
// Keeps every registered PlayerCamera at a fixed offset from the player's car:
// the camera translates with the car and never turns; no smoothing.

#include "core/SystemBase.h"

namespace Fennel {

class CameraFollowSystem : public SystemBase, public ILateUpdateSystem {
public:
    CameraFollowSystem();
    void OnDestroy() override;

    // Puts each camera back to its creation pose and measures its offset to the car.
    void OnLevelLoaded();
    void OnLateUpdate(float deltaTime) override;
};

}  // namespace Fennel
