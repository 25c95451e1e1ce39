#pragma once
// The one shared random generator. Seedable so headless runs repeat bit for bit;
// the algorithm is our own (not the standard library's distributions, whose
// results differ between library versions).

#include "engine/math/Math.h"

#include <cstdint>

namespace Engine {

class Random {
public:
    static void Seed(uint64_t seed);

    // Integer in [min, max): the maximum is excluded. Returns min when max <= min.
    static int32_t Range(int32_t min, int32_t max);
    // Float in [min, max], both ends included.
    static float Range(float min, float max);
    // Float in [0, 1], both ends included.
    static float Value();
    // A point uniformly distributed on the unit sphere.
    static Vec3 OnUnitSphere();

    // Raw 32 random bits.
    static uint32_t Next();
};

}  // namespace Engine
