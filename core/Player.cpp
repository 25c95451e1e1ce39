/*
 * Registers the player, then looks up the Car beside it.
 */
#include "core/Player.h"

#include "engine/scene/SceneObject.h"

namespace Fennel {

void Player::OnCreate() {
    ComponentDataBehaviour::OnCreate();
    car = Object().ExactComponent<Car>();
}

}  // namespace Fennel
