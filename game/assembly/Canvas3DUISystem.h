#pragma once
// Prepares the 3D canvas at level load (the variant for the screen's shape, the
// stock layout, the blocks' scales and positions) and changes blocks' looks on
// request: stock or grid look, green or red outline, an animated return to the stock.

#include "core/SystemBase.h"
#include "engine/math/Math.h"
#include "engine/routine/Routine.h"

namespace Fennel {

class Block2D;
enum class BlockState : int32_t;

class Canvas3DUISystem : public SystemBase {
public:
    Canvas3DUISystem();
    void OnDestroy() override;

    void OnLevelLoaded();
    void SetBlockState(Block2D* block, BlockState state);
    void RaceStart();
    void RaceEnd();
    void ReturnBlockToStock(Block2D* block, float time);
    void SetEnalbeBlockOutline(Block2D* block, bool enabled, bool isGreen);

    // The variant whose threshold the screen's width / height is strictly below;
    // the last one for a wider screen. Registers its grid.
    static void SetCanvas();
    static float GetAspectRatio();
    // Slides the block to its stock slot over `time` seconds (at once for 0 or less).
    static Engine::Routine ReturnRoutine(Block2D* block, float time);
    // The block at its stock slot, in its stock size and look.
    static void PutInStock(Block2D& block);
};

}  // namespace Fennel
