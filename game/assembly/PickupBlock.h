#pragma once
// A block lying on the track. The first car through its trigger volume takes it;
// for the player's car its target block joins the stock.

#include "core/ComponentDataBehaviour.h"
#include "engine/scene/Ref.h"

namespace Fennel {

class Block2D;

class PickupBlock : public ComponentDataBehaviour {
public:
    Engine::Ref<Block2D> TargetBlock;  // the level's block the pickup gives to the player

    template <class V>
    void Fields(V& v) {
        v("TargetBlock", TargetBlock);
    }

    void OnTriggerEnter(Engine::Collider& other) override;
};

}  // namespace Fennel
