#pragma once
// Keeps every registered PlayerCamera at a fixed offset from the player's car:
// the camera translates with the car and never turns. Where ground comes
// between the car and that place (the car dropping off a plateau it has just
// left), the camera is drawn in along the same line at once, so the car stays
// where it was on the screen and the view never goes into the ground, and it
// eases back out after. Props (trees, rocks) do not draw it in.

#include "core/SystemBase.h"
#include "engine/math/Math.h"

namespace Fennel {

class CameraFollowSystem : public SystemBase, public ILateUpdateSystem {
public:
    CameraFollowSystem();
    void OnDestroy() override;

    // Puts each camera back to its creation pose and measures its offset to the car.
    void OnLevelLoaded();
    void OnLateUpdate(float deltaTime) override;

    static constexpr float kGroundClearance = 0.6f;  // scene units kept from the ground along the line
    static constexpr float kPullSettleTime = 0.35f;  // s: how slowly the camera eases back out
    static constexpr float kPropSize = 3.0f;  // scene units: narrower colliders are props, seen through

private:
    // How far from `from` toward `to` the line is clear of ground (the full distance when it is).
    static float ClearDistance(Engine::Vec3 from, Engine::Vec3 to);
};

}  // namespace Fennel
