#pragma once
// The player's progress, kept between runs as compact JSON under "SaveData".

#include "core/IComponentData.h"

#include <cstdint>
#include <vector>

namespace Fennel {

struct SaveData : IComponentData {
    int32_t LevelNum = 0;                // levels won so far; the stage shown is LevelNum + 1
    std::vector<int32_t> NextLevelList;  // level indices not yet drawn in the current shuffled cycle
    int32_t PrevLevelIndex = -1;         // the level chosen last; retry reloads it

    template <class V>
    void Fields(V& v) {
        v("LevelNum", LevelNum);
        v("NextLevelList", NextLevelList);
        v("PrevLevelIndex", PrevLevelIndex);
    }
};

}  // namespace Fennel
