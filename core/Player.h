#pragma once
// Marks the player's car; systems find it through the Player singleton.

#include "core/ComponentDataBehaviour.h"
#include "engine/scene/Ref.h"

namespace Fennel {

class Car;

class Player : public ComponentDataBehaviour {
public:
    Engine::Ref<Car> car;  // the Car on the same object, set at creation

    template <class V>
    void Fields(V&) {}

protected:
    void OnCreate() override;
};

}  // namespace Fennel
