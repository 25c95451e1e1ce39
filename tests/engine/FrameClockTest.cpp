#include "engine/time/FrameClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Engine {
namespace {

int StepsOver(FrameClock& clock, int frames, double dt) {
    int steps = 0;
    for (int i = 0; i < frames; ++i)
        steps += clock.BeginFrame(dt);
    return steps;
}

TEST(FrameClockTest, PhysicsStepsFollowScaledTime) {
    struct Case {
        float scale;
        int frames;
        double dt;
        int steps;
    };
    const Case cases[] = {
        {1.0f, 6, 1.0 / 60.0, 5},    // 0.1 s: five 0.02 s steps
        {1.0f, 60, 1.0 / 60.0, 50},  // one second
        {0.5f, 60, 1.0 / 60.0, 25},  // half speed: half the steps
        {0.0f, 60, 1.0 / 60.0, 0},   // paused
        {1.0f, 1, 0.02, 1},          // exactly one step
        {1.0f, 1, 0.019, 0},
    };
    for (const Case& c : cases) {
        FrameClock clock;
        clock.SetScale(c.scale);
        EXPECT_EQ(c.steps, StepsOver(clock, c.frames, c.dt)) << "scale " << c.scale << " frames " << c.frames;
    }
}

TEST(FrameClockTest, DeltaIsScaledAndCapped) {
    FrameClock clock;
    clock.SetScale(0.5f);
    EXPECT_EQ(2, clock.BeginFrame(0.1));  // 0.05 s of game time, 0.01 s carried over
    EXPECT_FLOAT_EQ(0.05f, clock.Delta());
    EXPECT_FLOAT_EQ(0.1f, clock.UnscaledDelta());
    clock.SetScale(1.0f);
    // A long stall counts as a third of a second: 0.01 + 0.333 gives 17 steps.
    EXPECT_EQ(17, clock.BeginFrame(5.0));
    EXPECT_FLOAT_EQ(1.0f / 3.0f, clock.Delta());
    EXPECT_FLOAT_EQ(5.0f, clock.UnscaledDelta());
    EXPECT_NEAR(0.05 + 1.0 / 3.0, clock.ScaledTime(), 1e-9);
    EXPECT_EQ(2u, clock.FrameCount());
}

// Scales and deltas from outside (a script, scene data, a stalled device) can be
// anything: the clock holds them to what it can run, and no frame runs without end.
TEST(FrameClockTest, HugeOrUndefinedScalesAndDeltasStayWithinTheCaps) {
    struct Case {
        float scale;
        double dt;
        int steps;     // physics steps of the frame
        double delta;  // its scaled seconds
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {1e38f, 1.0 / 60.0, 83, 100.0 / 60.0},                          // held to a scale of 100
        {std::numeric_limits<float>::infinity(), 1.0, 100, 2.0},        // 33 s of game time cut to 100 steps
        {std::numeric_limits<float>::quiet_NaN(), 1.0 / 60.0, 0, 0.0},  // not a number: stopped
        {-3.0f, 1.0 / 60.0, 0, 0.0},
        {1.0f, nan, 0, 0.0},  // a frame of undefined length counts as none
        {1.0f, inf, 0, 0.0},
        {1.0f, -1.0, 0, 0.0},
    };
    for (const Case& c : cases) {
        FrameClock clock;
        clock.SetScale(c.scale);
        EXPECT_EQ(c.steps, clock.BeginFrame(c.dt)) << "scale " << c.scale << " dt " << c.dt;
        EXPECT_NEAR(c.delta, clock.Delta(), 1e-5) << "scale " << c.scale << " dt " << c.dt;
        EXPECT_TRUE(std::isfinite(clock.ScaledTime()) && std::isfinite(clock.RealTime()));
        // What the cap cut off is not carried into the next frames.
        clock.SetScale(1.0f);
        EXPECT_LE(clock.BeginFrame(1.0 / 60.0), 1);
    }
}

}  // namespace
}  // namespace Engine
