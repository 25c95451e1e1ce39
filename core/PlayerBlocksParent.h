#pragma once
// Marks the object whose children, in order, are the player's stock of blocks.

#include "core/ComponentDataBehaviour.h"

namespace Fennel {

class PlayerBlocksParent : public ComponentDataBehaviour {
public:
    template <class V>
    void Fields(V&) {}
};

}  // namespace Fennel
