#include "tests/game/vehicle/VehicleFixture.h"

#include "devtools/GizmosDrawer.h"
#include "engine/render/DebugDraw.h"

#include <cmath>

namespace Fennel::Test {
namespace {

using CarMotionTest = VehicleFixture;

constexpr float kStep = 0.02f;  // s: one frame, one physics step

// Degrees of a direction above the horizontal.
float Elevation(Vec3 d) {
    return std::atan2(d.y, std::hypot(d.x, d.z)) * Engine::kRadToDeg;
}

// How close the speed settles on its target: exactly below the car's maximum;
// from the maximum on it climbs past the target by up to one step and falls back.
float Settling(const Car& car, float target, const CarSettings& s) {
    return target < car.CurrentMaxSpeed ? 1e-4f : s.Acceleration * kStep + 1e-4f;
}

TEST_F(CarMotionTest, TouchingWheelsGiveTheirShareOfTheMaximumSpeed) {
    struct Case {
        std::vector<std::string> picture;  // three wheels each; raised ones touch nothing
        float share;
    };
    const Case cases[] = {
        {{"www", "DBB", "BBB"}, 0.0f},
        {{"ww.", "DBB", "wBB"}, 0.5f},
        {{"w..", "DBB", "wwB"}, 1.0f},
        {{"...", "DBB", "www"}, 1.0f},
    };
    Ground("Ground", {6.0f, 0.0f, 30.0f}, {30.0f, 1.0f, 80.0f});
    std::vector<Car*> cars;
    for (size_t i = 0; i < std::size(cases); ++i) {
        cars.push_back(&MakeCar("car" + std::to_string(i), {4.0f * i, kRideHeight, 0.0f}, cases[i].picture));
    }
    LoadLevel();
    StartRace();
    Steps(150);  // the start's push along the track has died away
    std::vector<float> from;
    for (Car* car : cars) {
        from.push_back(Along(*car, Forward()));
    }
    Steps(50);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Car& car = *cars[i];
        const float expected = cases[i].share * car.CurrentMaxSpeed;
        const float moved = Along(car, Forward()) - from[i];
        EXPECT_FLOAT_EQ(settings->BaseSpeed + 3.0f * settings->SmallWheelBoost, car.CurrentMaxSpeed) << i;
        EXPECT_NEAR(expected, car.CurrentSpeed, Settling(car, expected, *settings)) << i;
        if (cases[i].share > 0.0f) {
            EXPECT_TRUE(car.IsOnGround) << i;
            EXPECT_NEAR(expected, moved, 0.3f) << i;
        } else {
            // Never on the ground, so it counts as falling: it only slides with the
            // 5 units/s along the track that falling cars are given.
            EXPECT_FALSE(car.IsOnGround);
            EXPECT_LE(moved, 5.0f + 0.01f);
        }
    }
}

TEST_F(CarMotionTest, AFlippedCarGetsNoWheelSpeedButForwardPropellersStillPush) {
    // Neither the tilt reset nor the turn toward the surface: the turned cars stay turned.
    settings->AngleLimit = 180.0f;
    settings->RotateSpeed = 0.0f;
    struct Case {
        std::vector<std::string> picture;
        float yaw;
        float speed;
    };
    const float max = settings->BaseSpeed + 2.0f * settings->SmallWheelBoost;
    const Case cases[] = {
        {{"DF", "ww"}, 0.0f, max + settings->PropellerFrontBoost},
        {{"DF", "ww"}, 180.0f, settings->PropellerFrontBoost},
        {{"DB", "ww"}, 180.0f, 0.0f},
    };
    Ground("Ground", {4.0f, 0.0f, 30.0f}, {20.0f, 1.0f, 80.0f});
    std::vector<Car*> cars;
    for (size_t i = 0; i < std::size(cases); ++i) {
        cars.push_back(&MakeCar("car" + std::to_string(i), {4.0f * i, kRideHeight, 0.0f}, cases[i].picture,
                                false, cases[i].yaw));
    }
    LoadLevel();
    StartRace();
    Steps(200);
    std::vector<float> from;
    for (Car* car : cars) {
        from.push_back(Along(*car, Forward()));
    }
    Steps(50);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Car& car = *cars[i];
        EXPECT_TRUE(car.IsOnGround) << i;
        EXPECT_NEAR(cases[i].speed, car.CurrentSpeed, Settling(car, cases[i].speed, *settings)) << i;
        EXPECT_NEAR(cases[i].speed, Along(car, Forward()) - from[i], 0.3f) << i << ": pushed along the track";
    }
}

TEST_F(CarMotionTest, InWaterEveryWheelDrivesSlowedByTheWaterAndShipsAddTheirBoost) {
    settings->ShipBoost = 1.0f;  // keeps the target below the maximum, where the speed settles exactly
    Ground("Ground", {2.0f, 0.0f, 30.0f}, {12.0f, 1.0f, 80.0f});
    // Under one lane only, its surface below the car's origin: no lift.
    Water("Shallows", {4.0f, 0.0f, 30.0f}, {3.0f, 0.6f, 80.0f}, 0.3f);
    // One of three wheels touches the ground; in water all of them drive.
    const std::vector<std::string> picture = {".ww.", "DSSB", "wBBB"};
    Car& dry = MakeCar("dry", {0.0f, kRideHeight, 0.0f}, picture);
    Car& wet = MakeCar("wet", {4.0f, kRideHeight, 0.0f}, picture);
    LoadLevel();
    StartRace();
    Steps(150);
    const float dryFrom = Along(dry, Forward()), wetFrom = Along(wet, Forward());
    Steps(50);

    const float max = dry.CurrentMaxSpeed;
    ASSERT_TRUE(wet.IsInWater);
    EXPECT_FALSE(dry.IsInWater);
    EXPECT_NEAR(0.5f * max, dry.CurrentSpeed, 1e-4f);
    const float expected = (2.0f * 0.5f * max) * settings->WaterResistanceFactor + 2.0f * settings->ShipBoost;
    EXPECT_NEAR(expected, wet.CurrentSpeed, 1e-4f);
    EXPECT_NEAR(0.5f * max, Along(dry, Forward()) - dryFrom, 0.2f);
    EXPECT_NEAR(expected, Along(wet, Forward()) - wetFrom, 0.2f);
}

TEST_F(CarMotionTest, ShipsLiftACarOnlyBelowTheSurfaceAndItRisesAtMost3UnitsPerSecond) {
    settings->ShipFloatingForce = 1000.0f;  // twice the car's weight, at one frame of 0.02 s
    const float floor = -10.0f, surface = 0.0f;
    Ground("PoolFloor", {0.0f, floor, 40.0f}, {8.0f, 1.0f, 100.0f});
    Water("Pool", {0.0f, -4.0f, 40.0f}, {8.0f, 12.0f, 100.0f}, surface);
    Car& car = MakeCar("boat", {0.0f, floor + kRideHeight, 0.0f}, {"SDBS"});
    LoadLevel();
    StartRace();
    float fastestRise = 0.0f, highest = floor;
    float y = car.GetTransform().Position().y;
    for (int i = 0; i < 300; ++i) {
        Steps(1);
        float now = car.GetTransform().Position().y;
        fastestRise = std::max(fastestRise, (now - y) / kStep);
        highest = std::max(highest, now);
        y = now;
    }
    EXPECT_TRUE(car.IsInWater);
    EXPECT_GT(fastestRise, 2.9f) << "it does rise, up to the cap";
    EXPECT_LT(fastestRise, 3.0f + 11.0f * kStep) << "3 units/s, plus one step of the lift";
    EXPECT_GT(highest, surface - 0.3f);
    EXPECT_LT(highest, surface + 0.6f) << "no lift above the surface";
    float sum = 0.0f;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        sum += car.GetTransform().Position().y;
    }
    EXPECT_NEAR(surface, sum / 100.0f, 0.5f) << "it bobs at the surface";
}

TEST_F(CarMotionTest, UpwardPropellersHoverEightOrSixteenCellsUpAndNeedASurfaceWithin100Units) {
    Ground("Ground", {2.0f, 0.0f, 30.0f}, {10.0f, 1.0f, 80.0f});
    Car& one = MakeCar("one", {0.0f, kRideHeight, 0.0f}, {"DUB"});
    Car& two = MakeCar("two", {4.0f, kRideHeight, 0.0f}, {"UDU"});
    // Over nothing: the ground lies beyond the ray's 100 units.
    Ground("FarBelow", {30.0f, -120.0f, 0.0f}, {10.0f, 1.0f, 10.0f});
    Car& lost = MakeCar("lost", {30.0f, 0.0f, 0.0f}, {"UDU"});
    LoadLevel();
    StartRace();
    Steps(50);
    // A second of free fall: neither lift nor the fall limit.
    EXPECT_FLOAT_EQ(0.0f, lost.TargetUpwardDelta);
    EXPECT_LT(lost.Rb->Velocity().y, -9.0f);
    EXPECT_LT(lost.GetTransform().Position().y, -4.5f);

    Steps(200);
    float sumOne = 0.0f, sumTwo = 0.0f;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        sumOne += Bottom(one);
        sumTwo += Bottom(two);
    }
    EXPECT_NEAR(8.0f * kCell, sumOne / 100.0f, 0.6f);
    EXPECT_NEAR(16.0f * kCell, sumTwo / 100.0f, 0.6f);
}

// With debug drawing on, the hover ray shows its hit and target and the wheels
// their rays; with it off nothing is queued.
TEST_F(CarMotionTest, DebugDrawingShowsTheHoverTargetAndTheWheelRays) {
    Ground("Ground", {0.0f, 0.0f, 30.0f}, {10.0f, 1.0f, 80.0f});
    MakeCar("hover", {0.0f, kRideHeight, 0.0f}, {"DU", "ww"});
    LoadLevel();
    StartRace();
    Steps(5);
    EXPECT_TRUE(Engine::DebugDraw::Segments().empty());
    EXPECT_TRUE(!Util::GizmosDrawer::Existing() || Util::GizmosDrawer::Existing()->queue.empty());

    Engine::DebugDraw::SetEnabled(true);
    Steps(1);
    ASSERT_NE(nullptr, Util::GizmosDrawer::Existing());
    const auto& spheres = Util::GizmosDrawer::Existing()->queue;
    ASSERT_EQ(2u, spheres.size()) << "the target above the hit, and the hit";
    EXPECT_GT(spheres[0].start.y, spheres[1].start.y);
    // The hover line, and at least one ray for each of the two wheels.
    EXPECT_GE(Engine::DebugDraw::Segments().size(), 3u);
    Engine::DebugDraw::SetEnabled(false);
    Engine::DebugDraw::Clear();
}

TEST_F(CarMotionTest, OneGliderDescendsAlong45DegreesTwoAlong30) {
    settings->GlideSpeed = 10.0f;
    Ground("Ground", {2.0f, 0.0f, 40.0f}, {10.0f, 1.0f, 100.0f});
    Car& one = MakeCar("one", {0.0f, 12.0f, 0.0f}, {"DG", "ww"});
    Car& two = MakeCar("two", {4.0f, 12.0f, 0.0f}, {"GDG", "w.w"});
    LoadLevel();
    StartRace();
    Steps(5);
    const Vec3 oneFrom = one.GetTransform().Position(), twoFrom = two.GetTransform().Position();
    Steps(20);
    EXPECT_NEAR(-45.0f, Elevation(one.GetTransform().Position() - oneFrom), 2.0f);
    EXPECT_NEAR(-30.0f, Elevation(two.GetTransform().Position() - twoFrom), 2.0f);
    auto trailsShown = [](Block2D& glider) {
        return glider.Block3DInstance->GetComponent<Glider>()->Trails[0].Object()->ActiveSelf();
    };
    EXPECT_TRUE(trailsShown(BlockAt(one, 1, 0)));
    EXPECT_TRUE(trailsShown(BlockAt(two, 2, 0)));

    Steps(200);
    EXPECT_TRUE(one.IsOnGround);
    EXPECT_TRUE(two.IsOnGround);
    EXPECT_FALSE(trailsShown(BlockAt(one, 1, 0))) << "hidden once it has landed";
    EXPECT_FALSE(trailsShown(BlockAt(two, 2, 0)));
}

TEST_F(CarMotionTest, AJetBurnsForItsDurationOfScaledTimeThenItsBlockIsDestroyed) {
    Ground("Ground", {0.0f, 0.0f, 40.0f}, {10.0f, 1.0f, 100.0f});
    Car& car = MakeCar("car", {0.0f, kRideHeight, 0.0f}, {"DJ", "ww"}, true);
    LoadLevel();
    Block2D& jet = BlockAt(car, 1, 0);
    Engine::ParticleEffect& flame = *PartOf<Jet>(jet).JetParticle;
    Engine::Time::SetScale(0.5f);
    StartRace();
    calls.Clear();
    const double start = Engine::Time::ScaledTime();
    int frames = 0;
    while (calls.calls.empty() && frames < 1000) {
        ASSERT_TRUE(flame.IsPlaying()) << frames;
        Steps(1);
        ++frames;
    }
    Engine::Time::SetScale(1.0f);
    EXPECT_NEAR(settings->JetDuration, Engine::Time::ScaledTime() - start, 0.015);
    EXPECT_NEAR(settings->JetDuration / 0.5f / kStep, frames, 1.5) << "frames of real time";
    EXPECT_EQ((std::vector<std::string>{"DestroyBlock car car:J10"}), calls.calls);
    EXPECT_FALSE(flame.IsPlaying());
    EXPECT_FALSE(jet.Object().ActiveSelf());
    EXPECT_FALSE(jet.Block3DInstance->ActiveSelf());
    // Reconfigured without it: it still drives on its other blocks.
    EXPECT_TRUE(car.Jets.empty());
    EXPECT_EQ(3u, car.AssembleData->assembled2d.size());
    EXPECT_TRUE(car.IsMoving);
    EXPECT_FLOAT_EQ(settings->BaseSpeed + 2.0f * settings->SmallWheelBoost, car.CurrentMaxSpeed);
}

TEST_F(CarMotionTest, EachBurningJetTiltsTheCarUpByAnotherUpAngle) {
    Ground("Ground", {2.0f, 0.0f, 40.0f}, {10.0f, 1.0f, 100.0f});
    Car& one = MakeCar("one", {0.0f, kRideHeight, 0.0f}, {"DJ", "ww"});
    Car& two = MakeCar("two", {4.0f, kRideHeight, 0.0f}, {"JDJ", "w.w"});
    LoadLevel();
    StartRace();
    for (int i = 0; i < 10; ++i) {
        Steps(1);
        EXPECT_NEAR(settings->UpAngle, Elevation(one.GetTransform().Forward()), 0.01f) << i;
        EXPECT_NEAR(2.0f * settings->UpAngle, Elevation(two.GetTransform().Forward()), 0.01f) << i;
    }
}

TEST_F(CarMotionTest, AJetWhoseBlockWasCutOffBurnsOutWithoutDestroyingAnything) {
    Ground("Ground", {0.0f, 0.0f, 40.0f}, {10.0f, 1.0f, 100.0f});
    // The upper jet hangs on the lower one only; both burn out in the same frame,
    // and destroying the lower one sends the upper one back to the stock first.
    Car& car = MakeCar("car", {0.0f, kRideHeight, 0.0f}, {"J..", "JDB", ".ww"}, true);
    LoadLevel();
    Block2D& lower = BlockAt(car, 0, 1);
    Block2D& upper = BlockAt(car, 0, 0);
    StartRace();
    calls.Clear();
    Steps(static_cast<int>(settings->JetDuration / kStep) + 2);
    EXPECT_EQ((std::vector<std::string>{"DestroyBlock car car:J01", "ReturnBlockToStock car:J00 10cs",
                                        "OnBlockReturned car car:J00"}),
              calls.calls);
    EXPECT_FALSE(PartOf<Jet>(upper).JetParticle->IsPlaying());
    EXPECT_FALSE(PartOf<Jet>(lower).JetParticle->IsPlaying());
    EXPECT_FALSE(lower.Object().ActiveSelf()) << "destroyed";
    EXPECT_TRUE(upper.Object().ActiveSelf()) << "only returned";
    EXPECT_EQ(0u, log.Count(Engine::LogLevel::Warning));
    EXPECT_TRUE(car.IsMoving);
    EXPECT_EQ(4u, car.AssembleData->assembled2d.size());
}

// Tracks heading four ways: the level's pivot is turned about world up by the
// parameter, and the cars with it.
class TrackHeadingTest : public VehicleFixture, public ::testing::WithParamInterface<float> {
protected:
    TrackHeadingTest() { levelPivot->SetRotation(Engine::FromEuler(0.0f, GetParam(), 0.0f)); }

    Car& MakeTrackCar(const std::string& name, Vec3 position, std::vector<std::string> picture) {
        return MakeCar(name, position, std::move(picture), false, GetParam());
    }
    // The track's own rotation, pitched about its right axis (positive: nose down).
    Engine::Quat Track(float pitch = 0.0f) const {
        return Engine::AngleAxis(pitch, levelPivot->Right()) * levelPivot->Rotation();
    }
    float Ahead(const Car& car) const { return Along(car, levelPivot->Forward()); }
    // Pitches the car on the spot and lifts or lowers it until its lowest corner
    // rests on the ground top at y = 0, or `sunk` below it; through its body too,
    // over any turn it had queued.
    void Tip(Car& car, float pitch, float sunk = 0.0f) {
        Engine::Transform& t = car.GetTransform();
        t.SetRotation(Track(pitch));
        t.SetPosition(t.Position() + Vec3(0.0f, 0.01f - sunk - Lowest(car), 0.0f));
        car.Rb->RotateTo(t.Rotation());
    }
    // The lowest corner of the car's occupied cells, in world y.
    float Lowest(const Car& car) const {
        const AssembleData& data = *car.AssembleData;
        const Engine::Transform& pivot = *data.WorldPivot;
        const Vec3 along = pivot.Forward() * kCell, down = -pivot.Up() * kCell;
        float lowest = 1e9f;
        for (int y = 0; y < data.Fill.rows; ++y) {
            for (int x = 0; x < data.Fill.cols; ++x) {
                if (data.Fill.At(y, x) == 0) continue;
                const Vec3 corner = GridUtility::IndexToWorldPos(pivot, {x, y});
                for (Vec3 d : {Vec3(0.0f), along, down, along + down})
                    lowest = std::min(lowest, (corner + d).y);
            }
        }
        return lowest;
    }
};

INSTANTIATE_TEST_SUITE_P(Headings, TrackHeadingTest, ::testing::Values(0.0f, 90.0f, 180.0f, 270.0f),
                         [](const auto& info) {
                             return "Yaw" + std::to_string(static_cast<int>(info.param));
                         });

TEST_P(TrackHeadingTest, TippedPastTheLimitInTheAirACarIsSet30DegreesNoseUpOrDownAlongTheTrack) {
    struct Case {
        Vec3 tip;     // Euler angles from the track's rotation, set on the falling car
        float pitch;  // of the reset, or NAN when it keeps its tilt
    };
    const Case cases[] = {
        {{-70.0f, 0.0f, 0.0f}, -30.0f},  // nose up
        {{70.0f, 0.0f, 0.0f}, 30.0f},    // nose down
        {{0.0f, 0.0f, 80.0f}, 30.0f},    // on its side, nose level
        {{0.0f, 100.0f, 0.0f}, 30.0f},   // turned across the track
        {{-40.0f, 0.0f, 0.0f}, NAN},     // within the limit
    };
    std::vector<Car*> cars;
    for (size_t i = 0; i < std::size(cases); ++i) {
        cars.push_back(&MakeTrackCar("car" + std::to_string(i), {4.0f * i, 20.0f, 4.0f * i}, {"DB", "ww"}));
    }
    LoadLevel();
    StartRace();
    Steps(2);
    for (size_t i = 0; i < std::size(cases); ++i) {
        cars[i]->GetTransform().SetRotation(Track() * Engine::FromEuler(cases[i].tip));
        cars[i]->Rb->SetAngularVelocity({1.0f, 0.5f, 0.0f});
    }
    Steps(1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Car& car = *cars[i];
        const Engine::Quat rotation = car.GetTransform().Rotation();
        if (std::isnan(cases[i].pitch)) {
            EXPECT_LT(Engine::Angle(Track() * Engine::FromEuler(cases[i].tip), rotation), 2.0f) << i;
            EXPECT_GT(glm::length(car.Rb->AngularVelocity()), 0.5f) << i;
            continue;
        }
        EXPECT_LT(Engine::Angle(Track(cases[i].pitch), rotation), 0.01f) << i;
        EXPECT_NEAR(std::cos(30.0f * Engine::kDegToRad),
                    glm::dot(car.GetTransform().Forward(), levelPivot->Forward()), 1e-4f)
            << i << ": faces along the track";
        if (GetParam() == 90.0f) {
            EXPECT_LT(Engine::Angle(Engine::FromEuler(cases[i].pitch, 90.0f, 0.0f), rotation), 0.01f)
                << i << ": along +x, the engine's Euler angles (pitch, 90, 0)";
        }
        EXPECT_EQ(Vec3(0.0f), car.Rb->AngularVelocity()) << i;
    }
    // Within the limit now: falling on, each keeps the rotation it was given.
    Steps(5);
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (std::isnan(cases[i].pitch)) continue;
        EXPECT_LT(Engine::Angle(Track(cases[i].pitch), cars[i]->Rb->Rotation()), 0.01f) << i;
    }
}

TEST_P(TrackHeadingTest, TippedPastTheLimitOnItsWheelsACarIsStoodLevelAlongTheTrackAndDrivesOn) {
    Ground("Ground", {0.0f, 0.0f, 0.0f}, {80.0f, 1.0f, 80.0f});
    Car& car = MakeTrackCar("car", {0.0f, kRideHeight, 0.0f}, {"DB", "ww"});
    LoadLevel();
    StartRace();
    Steps(50);
    ASSERT_TRUE(car.IsOnGround);
    Tip(car, -70.0f);  // rearing up on its back wheel
    Steps(1);
    EXPECT_LT(Engine::Angle(Track(), car.Rb->Rotation()), 0.5f) << "as simulated";
    Steps(150);  // its drop onto its wheels gave it the push of a falling car, which has died away
    const float from = Ahead(car);
    Steps(50);
    EXPECT_TRUE(car.IsOnGround);
    EXPECT_GT(glm::dot(car.GetTransform().Forward(), levelPivot->Forward()), 0.99f);
    EXPECT_NEAR(car.CurrentMaxSpeed, Ahead(car) - from, 0.3f) << "a second on both wheels";
}

// A car whose blocks hang ahead of and below its origin, as when the grid pivot
// sits at the car's origin: turned about that origin from its tail to level, its
// blocks would swing a cell and more down into the ground, and through it. One
// rests on its tail, the other has sunk into the ground as it reared up.
TEST_P(TrackHeadingTest, SetStraightOnItsWheelsACarStandsOnTheGroundNotInIt) {
    const float depths[] = {0.0f, 0.6f};
    Ground("Ground", {0.0f, 0.0f, 0.0f}, {80.0f, 1.0f, 80.0f});
    std::vector<Car*> cars;
    for (size_t i = 0; i < std::size(depths); ++i) {
        const Vec3 lane = levelPivot->Right() * (4.0f * static_cast<float>(i));
        cars.push_back(&MakeTrackCar("car" + std::to_string(i), lane + Vec3(0.0f, 2.0f * kCell + 0.01f, 0.0f),
                                     {"DB", "ww"}));
        cars.back()->AssembleData->WorldPivot->SetLocalPosition({0.0f, 2.0f * kCell, 0.0f});
    }
    LoadLevel();
    StartRace();
    Steps(1);
    for (size_t i = 0; i < std::size(depths); ++i) {
        ASSERT_TRUE(cars[i]->IsOnGround) << i;
        Tip(*cars[i], -70.0f, depths[i]);
    }
    Steps(1);
    for (size_t i = 0; i < std::size(depths); ++i) {
        EXPECT_LT(Engine::Angle(Track(), cars[i]->Rb->Rotation()), 0.5f)
            << i << ": stood level, as simulated";
        EXPECT_GT(Lowest(*cars[i]), -0.05f) << i;
    }
    for (int frame = 0; frame < 100; ++frame) {
        Steps(1);
        for (size_t i = 0; i < std::size(depths); ++i) {
            ASSERT_GT(Lowest(*cars[i]), -0.5f)
                << i << " at " << frame << ": on the track, not in it or under it";
        }
    }
}

// On a follow floor the car is turned toward the surface before the reset in the
// same frame; that turn, which takes effect at the next physics step, must not
// tip it back. Its wheels are in the air, so it keeps 30 degrees nose up.
TEST_P(TrackHeadingTest, TheResetIsNotUndoneByATurnQueuedEarlierInTheFrame) {
    Ground("Ground", {0.0f, 0.0f, 0.0f}, {80.0f, 1.0f, 80.0f});
    MakeTrigger("FollowFloor", {0.0f, 1.0f, 0.0f}, {60.0f, 3.0f, 60.0f}, Definitions::Layer_FollowFloor);
    Car& car = MakeTrackCar("car", {0.0f, kRideHeight, 0.0f}, {"DB", "ww"});
    LoadLevel();
    StartRace();
    Steps(20);
    ASSERT_TRUE(car.FollowFloor);
    Tip(car, -70.0f);
    Steps(1);  // the tip is simulated, then the frame sets the car straight
    for (int i = 0; i < 5; ++i) {
        Steps(1);
        EXPECT_LE(Engine::Angle(Track(), car.Rb->Rotation()), 30.01f) << i << ": as simulated";
    }
}

// Without wheels it is never on the ground, so resting on the track it counts as
// falling and is given 5 units/s along the track: ahead, not sideways or back.
TEST_P(TrackHeadingTest, AFallingCarDriftsAlongTheTrack) {
    Ground("Ground", {0.0f, 0.0f, 0.0f}, {80.0f, 1.0f, 80.0f});
    Car& car = MakeTrackCar("car", {0.0f, kRideHeight, 0.0f}, {"DB", "BB"});
    LoadLevel();
    StartRace();
    Steps(10);
    const Vec3 from = car.GetTransform().Position();
    Steps(50);
    const Vec3 moved = car.GetTransform().Position() - from;
    EXPECT_FALSE(car.IsOnGround);
    EXPECT_GT(glm::dot(moved, levelPivot->Forward()), 2.0f);
    EXPECT_NEAR(0.0f, glm::dot(moved, levelPivot->Right()), 0.1f) << "nothing across the track";
}

TEST_F(CarMotionTest, OnAFollowFloorTheCarRunsAtItsMaximumSpeedEveryFrame) {
    Ground("Ground", {0.0f, 0.0f, 30.0f}, {10.0f, 1.0f, 80.0f});
    // Reached when the push of the start along the track has died away.
    MakeTrigger("FollowFloor", {0.0f, 1.0f, 17.0f}, {6.0f, 3.0f, 10.0f}, Definitions::Layer_FollowFloor);
    Car& car = MakeCar("car", {0.0f, kRideHeight, 0.0f}, {"DB", "wB"});  // one touching wheel: half speed
    LoadLevel();
    StartRace();
    int followed = 0;
    bool left = false;
    for (int i = 0; i < 400 && !left; ++i) {
        Steps(1);
        if (car.FollowFloor) {
            ++followed;
            EXPECT_EQ(car.CurrentMaxSpeed, car.CurrentSpeed) << i;
        } else if (followed > 0) {
            left = true;
        } else {
            EXPECT_NEAR(0.5f * car.CurrentMaxSpeed, car.CurrentSpeed, 1e-4f) << i;
        }
    }
    ASSERT_TRUE(left);
    // 10 units of floor (and the car's length) at the full speed.
    EXPECT_NEAR((10.0f + 1.0f) / car.CurrentMaxSpeed / kStep, followed, 4.0f);
    Steps(20);
    EXPECT_NEAR(0.5f * car.CurrentMaxSpeed, car.CurrentSpeed, 1e-4f) << "back to what its wheels give";
}

TEST_F(CarMotionTest, ACarClimbsAlongTheSlopeUnderIt) {
    const float slope = 15.0f;
    Ground("Flat", {0.0f, 0.0f, 5.0f}, {10.0f, 1.0f, 30.0f});
    // The ramp rises out of the flat ground at z = 8.
    Ground("Ramp", Vec3(0.0f, 0.0f, 8.0f) + Engine::FromEuler(-slope, 0.0f, 0.0f) * Vec3(0.0f, 0.0f, 15.0f),
           {10.0f, 1.0f, 30.0f}, -slope);
    Car& car = MakeCar("car", {0.0f, kRideHeight, 0.0f}, {"DB", "ww"});
    LoadLevel();
    StartRace();
    Steps(200);
    ASSERT_GT(Along(car, Forward()), 12.0f) << "on the ramp";
    const Vec3 from = car.GetTransform().Position();
    Steps(25);
    EXPECT_NEAR(slope, Elevation(car.GetTransform().Position() - from), 1.0f);
    EXPECT_NEAR(slope, Elevation(car.TargetForward), 0.1f);
    EXPECT_NEAR(slope, Elevation(car.GetTransform().Forward()), 2.0f) << "turned to the slope";
}

}  // namespace
}  // namespace Fennel::Test
