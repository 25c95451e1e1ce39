#pragma once
// Writes the placements and removals on the player's car into the script of each
// recorder's target NPC, with the delays between them. Not in the start-up list:
// authoring tools add it to the World.

#include "core/SystemBase.h"
#include "engine/scene/TemplateRef.h"

namespace Fennel {

class Block2D;
class Car;
class NpcCommandRecorder;

class NpcCommandRecordSystem : public SystemBase, public IUpdateSystem {
public:
    static constexpr size_t InitialCommandCount = 30;

    NpcCommandRecordSystem();
    void OnDestroy() override;

    void OnUpdate(float deltaTime) override;
    void RaceStart();
    void OnBlockAdded(Car* car, Block2D* block);
    void OnBlockRemoved(Car* car, Block2D* block);
    // The first of the recorder's templates whose object name is the instance's;
    // empty, with the error line "Prefab not found!", when none is.
    static Engine::TemplateRef GetBlockPrefab(const Block2D& block, const NpcCommandRecorder& recorder);
};

}  // namespace Fennel
