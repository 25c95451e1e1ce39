/*
 * Puts cars built in code into a stepped physics scene and checks what they report and which flags
 * they hold as they cross triggers or land on boxes. Three car channels are wired to one recorder,
 * which turns each raise into a text line in the shared call log, so tests can compare both
 * content and order. Kinematic cars are walked through volumes step by step, while dynamic ones
 * are left to fall. The closing test needs no car: it runs a single frame on a spinning object.
 */
#include "game/data/Car.h"

#include "core/Definitions.h"
#include "core/Main.h"
#include "core/Singleton.h"
#include "engine/render/ParticleEffect.h"
#include "game/data/AssembleData.h"
#include "game/data/Parts.h"

#include "tests/engine/physics/PhysicsFixture.h"

#include <algorithm>
#include <cmath>

namespace Fennel::Test {
namespace {

using Engine::Vec3;

// The channels a car raises, one line each: "<channel> <car>".
struct Raised {
    // Keeps a reference, so the log must outlive this recorder.
    explicit Raised(CallLog& log) : calls(log) {}
    void Goal(Car* c) { calls.Add("goal " + c->Object().Name()); }
    void Crash(Car* c, const Engine::Collision&) { calls.Add("crash " + c->Object().Name()); }
    void Ground(Car* c, const Engine::Collision&) { calls.Add("ground " + c->Object().Name()); }
    CallLog& calls;
};

class CarSensingTest : public PhysicsFixture {
protected:
    // The listeners go in before a test makes its first car, so no raise is missed. The splash
    // effect hangs under the Main object, and Main is told of it here because the water test
    // follows it.
    CarSensingTest() {
        Singleton::Init();
        GameEvent& e = Singleton::Events();
        e.OnHitGoalLine.AddListener<&Raised::Goal>(&raised);
        e.OnCarHitCrashArea.AddListener<&Raised::Crash>(&raised);
        e.OnCarHitGround.AddListener<&Raised::Ground>(&raised);
        Engine::CreationBatch batch(scene);
        Engine::SceneObject& o = Make("Main");
        splash = &Make("Splash", &o.GetTransform()).AddComponent<Engine::ParticleEffect>();
        o.AddComponent<Main>().WaterSplashParticle = splash;
    }

    // A car whose body is a 1 x 0.5 x 1 box with a ship's hull, kinematic unless `dynamic`.
    Car& MakeCar(const std::string& name, Vec3 position, bool dynamic = false) {
        // The Car is added last, when the body, the hull with its Ship and the AssembleData are
        // already in place.
        Engine::CreationBatch batch(scene);
        Engine::SceneObject& o = Make(name);
        o.GetTransform().SetPosition(position);
        o.AddComponent<Engine::RigidBody>().SetKinematic(!dynamic);
        Engine::SceneObject& hull = MakeBox(name + "Hull", position, {1.0f, 0.5f, 1.0f}, &o.GetTransform());
        hull.AddComponent<Ship>();
        o.AddComponent<AssembleData>();
        return o.AddComponent<Car>();
    }
    // Moves a kinematic car to `z`, one physics step at a time, `speed` units per step.
    void DriveTo(Car& car, float z, float speed = 0.25f) {
        // The step limit ends the loop if the car never arrives: 1000 steps cover 250 units at the
        // default speed, but only 50 at 0.05.
        for (int i = 0; i < 1000 && std::abs(car.GetTransform().Position().z - z) > 1e-4f; ++i) {
            Vec3 p = car.GetTransform().Position();
            // The clamp lets the last step land on the target and also works backward: from 3.4 to
            // 3.5 it moves 0.1, from 10 to 0 it moves -0.25 a step.
            p.z += std::clamp(z - p.z, -speed, speed);
            car.Rb->MoveTo(p);
            Steps(1);
        }
    }

    // Built from the inherited log before the constructor body runs, so its address is valid when
    // the listeners are added.
    Raised raised{calls};
    Engine::ParticleEffect* splash = nullptr;
};

TEST_F(CarSensingTest, TheGoalLineIsReportedOnceForEveryEntryOfEitherCar) {
    // The line spans z 4.5 to 5.5. A car is 1 deep, so it touches from a centre of 4 to 6.
    MakeTrigger("Goal", {0.0f, 0.0f, 5.0f}, {10.0f, 4.0f, 1.0f}, Definitions::Layer_GoalLine);
    Car& a = MakeCar("a", {-2.0f, 0.0f, 0.0f});
    Car& b = MakeCar("b", {2.0f, 0.0f, 0.0f});
    DriveTo(a, 5.0f, 0.05f);  // many frames inside the line
    DriveTo(a, 10.0f);
    DriveTo(b, 10.0f);
    EXPECT_EQ((std::vector<std::string>{"goal a", "goal b"}), calls.calls);
    // The race is long over; the car still reports every crossing, backward too.
    DriveTo(a, 0.0f);
    EXPECT_EQ((std::vector<std::string>{"goal a", "goal b", "goal a"}), calls.calls);
}

TEST_F(CarSensingTest, ACrashAreaOnTheGroundLayerIsReportedAsACrashThenAsGround) {
    struct Case {
        const char* tag;
        int layer;
        std::vector<std::string> raised;
    };
    const Case cases[] = {
        {Definitions::Tag_CrashArea, Definitions::Layer_Ground, {"crash car0", "ground car0"}},
        {Definitions::Tag_CrashArea, 0, {"crash car1"}},
        {"Untagged", Definitions::Layer_Ground, {"ground car2"}},
        {"Untagged", 0, {}},
    };
    // Floors are 2 wide and 3 apart, so a car meets only its own. Their tops lie at y 0 and each
    // car's underside starts at 0.25, a short drop.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const float x = 3.0f * i;
        MakeBox("floor" + std::to_string(i), {x, -0.5f, 0.0f}, {2.0f, 1.0f, 2.0f}, nullptr, cases[i].layer)
            .SetTag(cases[i].tag);
        MakeCar("car" + std::to_string(i), {x, 0.5f, 0.0f}, true);
    }
    Steps(50);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = "car" + std::to_string(i);
        std::vector<std::string> own;
        // All four cars fall together and share one log. Filtering by the name at the end keeps
        // each car's lines in raise order, so a wrong order or a repeated raise fails the
        // comparison.
        for (const std::string& c : calls.calls) {
            if (c.ends_with(" " + name)) own.push_back(c);
        }
        EXPECT_EQ(cases[i].raised, own) << name;
    }
}

TEST_F(CarSensingTest, TheLastWaterEnteredGivesTheSurfaceAndLeavingEitherEndsTheSwim) {
    // The volume reaches up to y 2 while the surface points lie at 1 and 1.5, so the height a car
    // reports must come from the point and not from the top of the trigger.
    auto water = [&](const std::string& name, float z, float surface) -> WaterArea& {
        Engine::SceneObject& o =
            MakeTrigger(name, {0.0f, 0.0f, z}, {4.0f, 4.0f, 4.0f}, Definitions::Layer_Water);
        Engine::SceneObject& point = Make(name + "Surface", &o.GetTransform());
        point.GetTransform().SetPosition({0.0f, surface, z});
        WaterArea& area = o.AddComponent<WaterArea>();
        area.surfacePoint = &point.GetTransform();
        return area;
    };
    water("first", 4.0f, 1.0f);   // z 2 to 6
    water("second", 7.0f, 1.5f);  // z 5 to 9
    Car& car = MakeCar("car", {0.0f, 0.0f, 0.0f});
    Ship& hull = *car.Object().GetComponentInChildren<Ship>();

    DriveTo(car, 3.5f);  // in the first
    EXPECT_TRUE(car.IsInWater);
    EXPECT_TRUE(hull.IsInWater);
    EXPECT_FLOAT_EQ(1.0f, car.SurfacePosY);
    EXPECT_TRUE(splash->IsPlaying());
    // The splash belongs on the face of the volume, z 2, not at the car's centre.
    EXPECT_NEAR(2.0f, splash->GetTransform().Position().z, 1e-4f) << "where it went in";
    DriveTo(car, 5.25f);  // in both
    EXPECT_TRUE(car.IsInWater);
    EXPECT_FLOAT_EQ(1.5f, car.SurfacePosY);
    DriveTo(car, 7.5f);  // out of the first, still in the second
    // The car now spans z 7 to 8, clear of the first volume. Leaving it clears the flag on car and
    // hull although the second still holds them.
    EXPECT_FALSE(car.IsInWater);
    EXPECT_FALSE(hull.IsInWater);
    EXPECT_FLOAT_EQ(1.5f, car.SurfacePosY) << "kept";
    EXPECT_NEAR(6.0f, splash->GetTransform().Position().z, 1e-4f) << "where it came out";
}

TEST_F(CarSensingTest, RoughRoadAndFollowFloorLastWhileTheCarIsInside) {
    MakeTrigger("Rough", {0.0f, 0.0f, 4.0f}, {4.0f, 4.0f, 2.0f}, Definitions::Layer_RoughRoad);
    MakeTrigger("Follow", {0.0f, 0.0f, 10.0f}, {4.0f, 4.0f, 2.0f}, Definitions::Layer_FollowFloor);
    Car& car = MakeCar("car", {0.0f, 0.0f, 0.0f});
    // Rough spans z 3 to 5 and Follow 9 to 11, so each stop lies wholly in one volume or, at 14,
    // in neither.
    DriveTo(car, 4.0f);
    EXPECT_TRUE(car.IsOnRoughRoad);
    EXPECT_FALSE(car.FollowFloor);
    DriveTo(car, 10.0f);
    EXPECT_FALSE(car.IsOnRoughRoad);
    EXPECT_TRUE(car.FollowFloor);
    DriveTo(car, 14.0f);
    EXPECT_FALSE(car.FollowFloor);
    EXPECT_TRUE(calls.calls.empty());
}

TEST_F(CarSensingTest, ARotatingTurnsAboutItsLocalXThenItsLocalZ) {
    // A tilted start makes turns about local axes differ from turns about world axes.
    const Engine::Quat start = Engine::FromEuler(10.0f, 20.0f, 30.0f);
    Engine::SceneObject& o = Make("spinner");
    o.GetTransform().SetRotation(start);
    Rotating& r = o.AddComponent<Rotating>();
    r.Speed = 2400.0f;  // 40 degrees in a frame of 1/60 s
    r.x = true;
    r.z = true;
    Frames(1);
    // Multiplying on the right turns about the axis as already rotated, so the factors read in the
    // order the turns happen.
    const Engine::Quat xThenZ = start * Engine::AngleAxis(40.0f, Engine::Axis::Right) *
                                Engine::AngleAxis(40.0f, Engine::Axis::Forward);
    const Engine::Quat zThenX = start * Engine::AngleAxis(40.0f, Engine::Axis::Forward) *
                                Engine::AngleAxis(40.0f, Engine::Axis::Right);
    // Small angles would make both orders nearly equal, and the check below would then prove
    // nothing.
    ASSERT_GT(Engine::Angle(xThenZ, zThenX), 5.0f) << "the orders are told apart";
    EXPECT_LT(Engine::Angle(xThenZ, o.GetTransform().Rotation()), 0.01f);
}

}  // namespace
}  // namespace Fennel::Test
