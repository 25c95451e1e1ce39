#pragma once
// The numbers that drive a PoolManager.

#include "engine/math/Math.h"

#include <cstdint>
#include <string>

namespace CommonFennelHC {

struct PoolSetting {
    float checkSpan = 1.0f;    // seconds between two trimming checks
    int32_t countPreInit = 6;  // instances made at start; trimming shrinks the pool back to this
    int32_t countMax = 12;     // most instances the pool may own; -1 for no limit
    std::string parentName = "PooledObjects";
    Engine::Vec3 hideLocation{-99.0f, -99.0f, -99.0f};  // where new idle instances wait
    int32_t preInitInstantiateCountPerFrame = 1;        // while filling; 0 or less counts as 1

    static PoolSetting Default() { return {}; }

    template <class V>
    void Fields(V& v) {
        v("checkSpan", checkSpan);
        v("countPreInit", countPreInit);
        v("countMax", countMax);
        v("parentName", parentName);
        v("hideLocation", hideLocation);
        v("preInitInstantiateCountPerFrame", preInitInstantiateCountPerFrame);
    }
};

}  // namespace CommonFennelHC
