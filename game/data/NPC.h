#pragma once
// The opponent: its build script and the blocks made for it.

#include "core/ComponentDataBehaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/data/Command.h"

#include <vector>

namespace Fennel {

class Car;

class NPC : public ComponentDataBehaviour {
public:
    Engine::Ref<Engine::Transform> blockRoot;  // parent of the NPC's block instances
    std::vector<Command> commands;             // the script, in replay order
    Engine::Ref<Fennel::Car> Car;              // the car on the same object, found at creation

    template <class V>
    void Fields(V& v) {
        v("blockRoot", blockRoot);
        v("commands", commands);
    }

protected:
    // Makes an instance of each add's block; blocks that start the level on the
    // grid are marked so the level load places them on this car.
    void OnCreate() override;
};

}  // namespace Fennel
