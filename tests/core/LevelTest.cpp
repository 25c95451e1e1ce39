/*
 * Checks how a level measures the distance to its goal and derives its axes from a pivot.
 * MakeLevel builds a small scene of pivot, goal and car, and the level measures itself in its
 * creation step, so the references must be in place before that step runs. The distance is fixed
 * from then on, while the axes are read from the pivot at each call.
 */
#include "core/Level.h"
#include "core/Singleton.h"

#include "tests/core/TestCar.h"
#include "tests/support/SceneFixture.h"

namespace Fennel::Test {
namespace {

using Engine::Vec3;

class LevelTest : public SceneFixture {
protected:
    LevelTest() { Singleton::Init(); }

    // A level whose pivot faces `forward`, the car at `start`, the goal at `goal`.
    Level& MakeLevel(Engine::Quat pivotRotation, Vec3 start, Vec3 goal) {
        // Holds back creation steps until the function returns. Without it the level would measure
        // inside AddComponent, before its three references are set.
        Engine::CreationBatch batch(scene);
        auto& root = Make("level");
        auto& pivot = Make("pivot", &root.GetTransform());
        pivot.GetTransform().SetRotation(pivotRotation);
        auto& goalLine = Make("goal", &root.GetTransform());
        goalLine.GetTransform().SetPosition(goal);
        auto& car = Make("car", &root.GetTransform());
        car.GetTransform().SetPosition(start);
        Level& level = root.AddComponent<Level>();
        level.RotationPivot = &pivot.GetTransform();
        level.goalLine = &goalLine.GetTransform();
        level.carAtStartPos = &car.AddComponent<Car>();
        return level;
    }
};

TEST_F(LevelTest, GoalDistanceCountsOnlyTheForwardComponent) {
    struct Case {
        Vec3 start, goal;
        float expected;
    };
    // With an identity pivot forward is +z, so only the z difference counts. In the last case the
    // goal lies behind the car: 5 - 10 = -5.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 50}, 50.0f},
        {{0, 0, 0}, {30, 0, 50}, 50.0f},  // sideways does not lengthen it
        {{0, 0, 0}, {0, 20, 50}, 50.0f},  // nor does height
        {{0, 0, 10}, {0, 0, 5}, -5.0f},
    };
    for (const Case& c : cases) {
        Level& level = MakeLevel(Engine::IdentityQuat(), c.start, c.goal);
        EXPECT_NEAR(c.expected, level.GoalDistance, 1e-4f);
        EXPECT_EQ(&level, Singleton::Entities().GetSingleton<Level>());
        // The old level has to be gone before the next case, or GetSingleton would still return it
        // as the first registered.
        Engine::Destroy(level.Object());
        Frames(1);
    }
}

TEST_F(LevelTest, AxesFollowThePivotButGoalDistanceStaysAsMeasured) {
    // A quarter turn about up carries forward from +z to +x and right from +x to -z.
    Level& level = MakeLevel(Engine::AngleAxis(90.0f, Engine::Axis::Up), {0, 0, 0}, {40, 0, 0});
    EXPECT_NEAR(40.0f, level.GoalDistance, 1e-4f);
    EXPECT_NEAR(1.0f, level.Forward().x, 1e-5f);
    EXPECT_NEAR(-1.0f, level.Right().z, 1e-5f);
    level.RotationPivot->SetRotation(Engine::IdentityQuat());
    EXPECT_NEAR(1.0f, level.Forward().z, 1e-5f);
    EXPECT_NEAR(1.0f, level.Up().y, 1e-5f);
    EXPECT_NEAR(40.0f, level.GoalDistance, 1e-4f);
}

TEST_F(LevelTest, MissingReferencesAreReportedNotFatal) {
    Make("bare").AddComponent<Level>();
    EXPECT_EQ(1u, log.Count(Engine::LogLevel::Error, "Level 'bare' lacks"));
    EXPECT_EQ(0.0f, Singleton::Entities().GetSingleton<Level>()->GoalDistance);
}

}  // namespace
}  // namespace Fennel::Test
