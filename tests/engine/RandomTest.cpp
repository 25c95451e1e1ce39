/*
 * Tests the shared random generator for repeatable sequences, range limits and an even spread of
 * directions. Each test seeds it first, which makes its draws the same on every run.
 */
#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace Engine {
namespace {

TEST(RandomTest, SameSeedSameSequence) {
    Random::Seed(42);
    std::vector<uint32_t> a;
    for (int i = 0; i < 16; ++i)
        a.push_back(Random::Next());
    Random::Seed(42);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(a[i], Random::Next());
}

TEST(RandomTest, IntegerRangeExcludesTheMaximum) {
    Random::Seed(7);
    bool sawMin = false, sawTop = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(3, 6);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 6);
        // With 2000 draws from 3, 4 and 5, missing either end would be all but impossible.
        sawMin |= v == 3;
        sawTop |= v == 5;
        EXPECT_EQ(0, Random::Range(0, 1));
    }
    EXPECT_TRUE(sawMin && sawTop);
    // An empty range returns its lower bound.
    EXPECT_EQ(4, Random::Range(4, 4));
}

TEST(RandomTest, FloatRangeIncludesBothEnds) {
    Random::Seed(7);
    for (int i = 0; i < 2000; ++i) {
        float v = Random::Range(-1.0f, 2.0f);
        EXPECT_GE(v, -1.0f);
        EXPECT_LE(v, 2.0f);
    }
    EXPECT_EQ(5.0f, Random::Range(5.0f, 5.0f));
}

TEST(RandomTest, PointsOnTheUnitSphereAreUnitAndSpread) {
    Random::Seed(3);
    // Random unit vectors add up to a length of about sqrt(20000) = 141, so the mean is near
    // 0.007, well below the limit.
    Vec3 sum(0.0f);
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        Vec3 p = Random::OnUnitSphere();
        EXPECT_NEAR(1.0f, glm::length(p), 1e-4f);
        sum += p;
    }
    // The mean of a uniform distribution on the sphere is the centre.
    EXPECT_LT(glm::length(sum / float(n)), 0.03f);
}

}  // namespace
}  // namespace Engine
