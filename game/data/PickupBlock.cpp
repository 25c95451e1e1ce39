/*
 * Raises OnPickUpBlock when a collider belonging to a car enters the trigger; a collider without a
 * Car is ignored.
 */
#include "game/data/PickupBlock.h"

#include "core/Singleton.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "game/data/Car.h"

namespace Fennel {

void PickupBlock::OnTriggerEnter(Engine::Collider& other) {
    if (Car* car = other.Object().GetComponentInParent<Car>())
        Singleton::Events().OnPickUpBlock.Invoke(car, this);
}

}  // namespace Fennel
