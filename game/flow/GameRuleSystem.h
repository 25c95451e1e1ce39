#pragma once
// The loop of levels: chooses a level from the save data and loads it behind the
// screen fade, starts the race (or the first level's tutorial), slows time while
// a block is dragged, decides win or lose at the goal line, counts wins, and
// reloads or advances on the retry and next buttons.

#include "core/SystemBase.h"
#include "engine/math/Math.h"
#include "engine/routine/Routine.h"

#include <cstdint>

namespace Fennel {

class Block2D;
class Car;

class GameRuleSystem : public SystemBase {
public:
    static constexpr const char* PhaseFormat = "Level {0}";
    static constexpr float FadeDuration = 0.37f;  // seconds
    static constexpr float DestroyWait = 0.1f;    // seconds for the old level to leave

    GameRuleSystem();
    void OnDestroy() override;

    // Until every level has been won once, levels come in list order; then in
    // shuffled cycles that never start with the level just played. Entries of the
    // save data outside the level list are dropped first; a single level is
    // always chosen; 0 levels give -1.
    static int32_t GetNextLevelIndexFromSaveData(int32_t levelNum, int32_t listSize);
    // The level-loading routine, hosted by Main (which outlives the level it replaces).
    static Engine::Routine LoadLevel(int32_t levelIndex, float delay);

    void BootMainScene();
    void OnLevelLoaded();
    void OnStartButtonClicked();
    void OnRetryButtonClicked();
    void OnNextButtonClicked();
    void OnDrag(Block2D* block, Engine::Vec3 pointer);
    void OnRelease(Block2D* block, Engine::Vec3 pointer);
    void OnBlockAdded(Car* car, Block2D* block);
    void OnCarHitGoalLine(Car* car);

private:
    static void StartLoading(int32_t levelIndex);
};

}  // namespace Fennel
