#pragma once
// A block lying on the track. The first car through its trigger volume takes it;
// for the player's car its target block joins the stock.

#include "core/ComponentDataBehaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace Fennel {

class Block2D;

class PickupBlock : public ComponentDataBehaviour {
public:
    Engine::Ref<Block2D> TargetBlock;  // the level's block the pickup gives to the player

    // The target's 3D part, built when the level loads and kept, never created,
    // under an inactive child until the player takes the pickup: taking it
    // mid-race then reads no template and makes no objects.
    Engine::Ref<Engine::SceneObject> PreparedPart;
    bool PartPrepared = false;

    template <class V>
    void Fields(V& v) {
        v("TargetBlock", TargetBlock);
    }

    void OnTriggerEnter(Engine::Collider& other) override;
};

}  // namespace Fennel
