#pragma once
// An authoring aid: the NPC whose script is written from the player's placements
// and removals during a race, and the recording state.

#include "core/ComponentDataBehaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/TemplateRef.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Fennel {

class Block2D;
class NPC;

class NpcCommandRecorder : public ComponentDataBehaviour {
public:
    Engine::Ref<NPC> TargetNpc;  // whose commands are written
    float Timer = 0.0f;          // seconds since the last recorded command (counted while IsStarted)
    int32_t NextIndex = 0;       // where the next command goes
    bool IsStarted = false;      // set by the person recording: the recorded play is in the race
    std::vector<Engine::TemplateRef> BlockPrefabs;  // the templates commands refer to, matched by name
    std::map<Block2D*, int32_t> AddedBlocks;        // each recorded add's position in the script

    template <class V>
    void Fields(V& v) {
        v("TargetNpc", TargetNpc);
        v("IsStarted", IsStarted);
        v("BlockPrefabs", BlockPrefabs);
    }
};

}  // namespace Fennel
