/*
 * Walks the NPC's build script once at creation and gives each add whose template yields a block
 * its own instance, kept in the command itself.
 */
#include "game/data/NPC.h"

#include "engine/log/Log.h"
#include "engine/scene/Instantiate.h"
#include "game/data/Block2D.h"

namespace Fennel {

void NPC::OnCreate() {
    ComponentDataBehaviour::OnCreate();
    Car = Object().ExactComponent<Fennel::Car>();
    // Without a blockRoot the blocks hang under the NPC's own transform.
    Engine::Transform* root = blockRoot ? blockRoot.Get() : &GetTransform();
    for (size_t i = 0; i < commands.size(); ++i) {
        Command& c = commands[i];
        if (c.Remove) continue;
        Engine::SceneObject* instance = Engine::Instantiate(c.block, root);
        Block2D* block = instance ? instance->GetComponent<Block2D>() : nullptr;
        if (!block) {
            Engine::Log::Error("NPC '" + Object().Name() + "': command " + std::to_string(i) + " adds '" +
                               c.block.path + "', which is not a block template");
            // The command stays in the script without an instance, so the positions that removals
            // refer to do not shift.
            continue;
        }
        c.blockInstance = block;
        if (c.InvokeBeforeStart) {
            block->InitOnGrid = true;
            block->InitialIndex = c.index;
            block->isNpc = true;
        }
    }
}

}  // namespace Fennel
