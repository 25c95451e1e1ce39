#pragma once
// One build command of the opponent's script.

#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/scene/TemplateRef.h"

#include <cstdint>

namespace Fennel {

class Block2D;

struct Command {
    float time = 0.0f;  // seconds of scaled game time after the previous replayed command (or the race start)
    Engine::TemplateRef block;  // an add's block template; empty for a removal
    Engine::Vec2i index{0};     // an add's anchor cell in authored coordinates (the canvas offset is added)
    bool Remove = false;        // the command takes a block off the car
    int32_t RemoveCommandIndex = 0;  // a removal: the position in the script of the add it undoes
    bool InvokeBeforeStart = false;  // an add whose block starts the level on the grid; the replay skips it

    Engine::Ref<Block2D> blockInstance;  // the instance made from `block` when the NPC is created

    template <class V>
    void Fields(V& v) {
        v("time", time);
        v("block", block);
        v("index", index);
        v("Remove", Remove);
        v("RemoveCommandIndex", RemoveCommandIndex);
        v("InvokeBeforeStart", InvokeBeforeStart);
    }
};

}  // namespace Fennel
