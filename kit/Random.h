#pragma once
// The kit's front to the engine's shared generator.

#include "engine/math/Random.h"

namespace CommonFennelHC {

class Random {
public:
    // In [min, max], both ends included.
    static float GetFloat(float min, float max) { return Engine::Random::Range(min, max); }
    // In [min, max), the maximum excluded.
    static int GetInt(int min, int max) { return Engine::Random::Range(min, max); }
};

}  // namespace CommonFennelHC
