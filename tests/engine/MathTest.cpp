/*
 * Pins down the conventions of the vector and quaternion helpers: handedness, the sign of angles,
 * the order of Euler turns and the rounding of halves. Rotations are mostly checked by what they
 * do to an axis or by the angle between them, because q and -q are the same rotation and their
 * components need not match.
 */
#include "engine/math/Math.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

void ExpectVec(Vec3 expected, Vec3 actual, float tol = 1e-5f) {
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
}

TEST(MathTest, CrossProductIsLeftHandedAsTheRulesAssume) {
    ExpectVec(Axis::Forward, glm::cross(Axis::Right, Axis::Up));
    // A vector along the track crossed with the right axis points up.
    ExpectVec(Axis::Up, glm::cross(Axis::Forward, Axis::Right));
}

TEST(MathTest, LookRotationMapsForwardAndUp) {
    Vec3 f = glm::normalize(Vec3(1.0f, 0.0f, 1.0f));
    Quat q = LookRotation(f, Axis::Up);
    ExpectVec(f, q * Axis::Forward);
    ExpectVec(Axis::Up, q * Axis::Up);
    // An up that is not perpendicular is made so.
    Quat tilted = LookRotation(Axis::Forward, glm::normalize(Vec3(0.0f, 1.0f, 1.0f)));
    // The part of the up vector along forward is dropped, so (0, 1, 1) becomes (0, 1, 0).
    ExpectVec(Axis::Up, tilted * Axis::Up);
    // Degenerate input still gives a rotation.
    EXPECT_NEAR(1.0f, glm::length(LookRotation(Axis::Up, Axis::Up)), 1e-5f);
    // A zero direction has nothing to face and gives exactly the identity.
    EXPECT_EQ(IdentityQuat(), LookRotation(Vec3(0.0f)));
}

TEST(MathTest, NegativeAngleAboutRightTurnsForwardUp) {
    Vec3 v = AngleAxis(-30.0f, Axis::Right) * Axis::Forward;
    EXPECT_GT(v.y, 0.0f);
    // The height is sin 30 = 0.5.
    EXPECT_NEAR(0.5f, v.y, 1e-5f);
}

TEST(MathTest, EulerAppliesZThenXThenYAboutWorldAxes) {
    ExpectVec(Axis::Right, FromEuler(0.0f, 90.0f, 0.0f) * Axis::Forward);  // yaw 90 faces +x
    EXPECT_LT((FromEuler(30.0f, 0.0f, 0.0f) * Axis::Forward).y, 0.0f);     // positive pitch: nose down
    // In a quaternion product the rightmost factor acts first: roll 40, then pitch -30, then yaw
    // 20.
    Quat composed =
        AngleAxis(20.0f, Axis::Up) * AngleAxis(-30.0f, Axis::Right) * AngleAxis(40.0f, Axis::Forward);
    EXPECT_NEAR(0.0f, Angle(composed, FromEuler(-30.0f, 20.0f, 40.0f)), 1e-3f);
}

TEST(MathTest, EulerRoundTrips) {
    const Vec3 cases[] = {
        {-30.0f, 90.0f, 0.0f}, {30.0f, 90.0f, 0.0f}, {10.0f, 200.0f, 35.0f}, {0.0f, 0.0f, 0.0f}};
    // The rotations are compared and not the angles, since a turn of 200 may come back as -160.
    for (Vec3 e : cases) {
        EXPECT_NEAR(0.0f, Angle(FromEuler(e), FromEuler(ToEuler(FromEuler(e)))), 1e-2f);
    }
    ExpectVec({-30.0f, 90.0f, 0.0f}, ToEuler(FromEuler(-30.0f, 90.0f, 0.0f)), 1e-3f);
}

TEST(MathTest, AngleBetweenRotationsIsTheSmallestOne) {
    EXPECT_NEAR(90.0f, Angle(IdentityQuat(), AngleAxis(90.0f, Axis::Up)), 1e-3f);
    EXPECT_NEAR(90.0f, Angle(IdentityQuat(), AngleAxis(270.0f, Axis::Up)), 1e-3f);
    Quat q = AngleAxis(50.0f, Axis::Right);
    EXPECT_NEAR(0.0f, Angle(q, -q), 1e-3f);  // the same rotation
}

TEST(MathTest, RotateTowardsStepsAtMostTheGivenAngle) {
    Quat target = AngleAxis(90.0f, Axis::Up);
    Quat step = RotateTowards(IdentityQuat(), target, 30.0f);
    EXPECT_NEAR(30.0f, Angle(IdentityQuat(), step), 1e-3f);
    EXPECT_NEAR(60.0f, Angle(step, target), 1e-3f);
    // A step of 120 is more than the 90 left, so the target itself comes back, without overshoot.
    EXPECT_EQ(target, RotateTowards(IdentityQuat(), target, 120.0f));
    // Shortest arc: from +80 to -80 about y is 160 degrees, not 200.
    Quat a = AngleAxis(80.0f, Axis::Up), b = AngleAxis(-80.0f, Axis::Up);
    // The short way leaves 160 - 10 = 150 degrees; a step the long way would leave 170.
    EXPECT_NEAR(150.0f, Angle(RotateTowards(a, b, 10.0f), b), 1e-2f);
}

TEST(MathTest, RoundHalfEven) {
    // Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4.
    const std::pair<float, int> cases[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {0.5f, 0}, {1.5f, 2},
                                           {2.4f, 2}, {2.6f, 3}, {10.0f, 10}, {0.0f, 0}};
    for (auto [in, out] : cases)
        EXPECT_EQ(out, RoundHalfEven(in)) << in;
}

TEST(MathTest, FromToRotation) {
    ExpectVec(Axis::Up, FromToRotation(Axis::Forward, Axis::Up) * Axis::Forward);
    // Opposite vectors have a zero cross product, so the axis of the half turn cannot come from
    // it.
    ExpectVec(-Axis::Forward, FromToRotation(Axis::Forward, -Axis::Forward) * Axis::Forward);
}

}  // namespace
}  // namespace Engine
