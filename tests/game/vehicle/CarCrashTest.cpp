/*
 * Runs cars down straight lanes into obstacles tagged as crash areas and checks which hits wreck
 * them and what then becomes of their blocks. Each test builds the ground, cars and obstacles,
 * calls LoadLevel, starts the race and steps the simulation by a set number of frames or until the
 * car stops. Results are read from the car's AssembleData, from the 3D parts of its blocks and
 * from the recorded calls. A wreck empties assembled2d, so tests that follow the blocks afterwards
 * copy the pointers before the race starts.
 */
#include "engine/time/FrameClock.h"
#include "game/vehicle/CarCrashSystem.h"
#include "tests/game/vehicle/VehicleFixture.h"

#include <algorithm>

namespace Fennel::Test {
namespace {

// The crash-area hits cars report, with their state as the hit arrives.
struct Hits {
    struct Hit {
        Car* car;
        float speed;       // CurrentSpeed
        float headOnness;  // the first contact's normal . TargetForward
    };
    // Copies the values while the event is being raised, because a wreck sets CurrentSpeed to zero
    // and a later look at the car would lose the speed it hit with. Reads contacts[0], so the
    // collision must carry at least one contact.
    void Add(Car* car, const Engine::Collision& c) {
        list.push_back({car, car->CurrentSpeed, glm::dot(c.contacts[0].normal, car->TargetForward)});
    }
    // Hits are appended as they arrive, so the first match is the car's earliest hit. Returns null
    // while the car has hit nothing, which the velocity test uses as its "not there yet" check.
    // The pointer refers into the vector and holds only until the next Add.
    const Hit* First(const Car& car) const {
        for (const Hit& h : list) {
            if (h.car == &car) return &h;
        }
        return nullptr;
    }
    std::vector<Hit> list;
};

class CarCrashTest : public VehicleFixture {
protected:
    CarCrashTest() {
        // Lies between the two pushes the tests use, 6 with two touching wheels and 2.5 with one,
        // so a car's picture alone decides whether its push is enough to wreck it.
        settings->WreckSpeed = 5.0f;    // the two-wheel cars are pushed at 6
        settings->WreckRbSpeed = 7.0f;  // above the push the start gives
        settings->JetDuration = 5.0f;   // the jets burn until the walls
        settings->UpAngle = 0.0f;       // and push level
    }

    // A crash-area wall across a lane, turned `yaw` degrees from facing the cars.
    Engine::SceneObject& Wall(float x, float yaw = 0.0f) {
        // The lane's x goes into the name as a whole number, so x = 6 gives "Wall6"; lanes need
        // different whole x values to get different names. The box is 0.5 deep around z = 10, so
        // unturned its near face is at z = 9.75.
        Engine::SceneObject& o =
            MakeBox("Wall" + std::to_string(static_cast<int>(x)), {x, 1.0f, 10.0f}, {4.0f, 2.0f, 0.5f});
        o.GetTransform().SetRotation(Engine::FromEuler(0.0f, yaw, 0.0f));
        o.SetTag(Definitions::Tag_CrashArea);
        return o;
    }

    // Requires the whole wrecked state at once. A car that merely came to a stop against a wall
    // still has its blocks, so speed alone would not tell the two apart.
    static bool Wrecked(const Car& car) {
        return !car.IsMoving && car.CurrentSpeed == 0.0f && car.Rb->IsKinematic() &&
               car.AssembleData->assembled2d.empty();
    }
    // Where the block's part hangs while it rides on the car.
    static Vec3 HungAt(const Car& car, const Block2D& b) {
        // Goes from the block's place on the 2D canvas to its grid cell, and from there through
        // the car's pivot to the world. The 3D part is not consulted, so the result can be
        // compared with where that part really is, and it follows the car as it moves.
        return GridUtility::IndexToWorldPos(*car.AssembleData->WorldPivot,
                                            GridUtility::CanvasPosToNearestCell(b.GetTransform().Position()));
    }
    // Matches whole recorded lines, so the block's name and the trailing delay text must both be
    // exact.
    size_t Count(const std::string& line) const {
        return std::count(calls.calls.begin(), calls.calls.end(), line);
    }
};

// The cars race side by side in lanes 6 units apart. The two push cases pass WreckSpeed, the jet
// case stays below it and can wreck only by its velocity, and the last passes neither limit.
TEST_F(CarCrashTest, AHeadOnHitWrecksWhenThePushOrTheForwardVelocityIsTooFast) {
    struct Case {
        const char* name;
        std::vector<std::string> picture;
        bool player;
        bool wrecks;
    };
    const Case cases[] = {
        {"fast", {"DB", "ww"}, true, true},      // pushed at 6
        {"fastNpc", {"DB", "ww"}, false, true},  // the opponent's car too
        {"carried", {"DJ", "wB"}, false, true},  // pushed at 2.5, a jet behind it
        {"slow", {"DB", "wB"}, false, false},    // pushed at 2.5
    };
    Ground("Ground", {9.0f, 0.0f, 10.0f}, {30.0f, 1.0f, 40.0f});
    std::vector<Car*> cars;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const float x = 6.0f * i;
        cars.push_back(&MakeCar(cases[i].name, {x, kRideHeight, 0.0f}, cases[i].picture, cases[i].player));
        Wall(x);
    }
    LoadLevel();
    std::vector<std::vector<Block2D*>> blocks;
    for (Car* car : cars) {
        std::vector<Block2D*> list;
        for (const auto& b : car->AssembleData->assembled2d) {
            list.push_back(b.Get());
        }
        blocks.push_back(list);
    }
    StartRace();
    // Drops what loading and starting recorded, so the counts below cover the run alone.
    calls.Clear();
    // Long enough for the slowest car: 250 steps of 0.02 s are 5 s, and at 2.5 units/s that is
    // 12.5 units, past the wall's face at 9.75.
    Steps(250);

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Car& car = *cars[i];
        SCOPED_TRACE(cases[i].name);
        ASSERT_EQ(cases[i].wrecks, Wrecked(car));
        for (Block2D* b : blocks[i]) {
            EXPECT_EQ(cases[i].wrecks ? 1u : 0u, Count("ReturnBlockToStock " + b->Object().Name() + " 25cs"));
        }
        if (!cases[i].wrecks) {
            EXPECT_EQ(4u, car.AssembleData->assembled2d.size());
            EXPECT_TRUE(car.AssembleData->CrashedBlocks.empty());
            continue;
        }
        // A zero id marks an empty cell, so the grid must be cleared along with the block list.
        EXPECT_TRUE(std::all_of(car.AssembleData->Fill.cells.begin(), car.AssembleData->Fill.cells.end(),
                                [](int32_t id) { return id == 0; }));
        std::vector<Block2D*> crashed;
        for (const auto& b : car.AssembleData->CrashedBlocks) {
            crashed.push_back(b.Get());
        }
        // Compares order as well as content: the crashed list keeps the order the blocks had in
        // assembled2d.
        EXPECT_EQ(blocks[i], crashed);
        int flown = 0;
        for (Block2D* b : blocks[i]) {
            Engine::SceneObject& part = *b->Block3DInstance;
            ASSERT_NE(nullptr, part.GetComponent<Engine::RigidBody>());
            // The wrecked car is kinematic and stays put, so this distance is the part's own
            // flight away from its cell. At least three of the four parts must have gone further
            // than 0.3 units.
            flown += glm::length(part.GetTransform().Position() - HungAt(car, *b)) > 0.3f ? 1 : 0;
        }
        EXPECT_GE(flown, 3);
    }
    EXPECT_TRUE(main->CrashParticle->IsPlaying());
    // The walls share the same z, so it does not matter which wrecked car placed the effect last.
    EXPECT_NEAR(10.0f - 0.25f, main->CrashParticle->GetTransform().Position().z, 0.2f) << "at a wall's face";
}

// The velocity test reads how fast the car closed in on the crash area as the
// step in which they met began: the step that resolved the contact has already
// stopped the car against a solid obstacle, and a loose one has been knocked away.
// Each car is pushed slowly (one touching wheel, below WreckSpeed) and carried at
// a set velocity along the track until the hit.
TEST_F(CarCrashTest, TheVelocityTestReadsHowFastTheCarRanIntoTheCrashArea) {
    enum Obstacle { kWall, kLooseCrate, kOncoming };
    struct Case {
        const char* name;
        Obstacle obstacle;
        float carried;  // the car's velocity along the track, units/s (WreckRbSpeed is 7)
        bool wrecks;
    };
    const Case cases[] = {
        {"wallSlow", kWall, 5.0f, false},
        {"wallFast", kWall, 9.0f, true},          // stopped by the wall in the step it hits
        {"crateSlow", kLooseCrate, 5.0f, false},  // the crate flies off faster than the car came
        {"crateFast", kLooseCrate, 9.0f, true},
        {"oncoming", kOncoming, 3.0f, true},  // 3 + the 5 it comes at
    };
    // Neither the car's 3 nor the obstacle's 5 passes WreckRbSpeed; only their closing speed of 8
    // does, so this case fails if the car's own velocity is tested alone.
    constexpr float kOncomingSpeed = 5.0f;
    Ground("Ground", {12.0f, 0.0f, 10.0f}, {34.0f, 1.0f, 40.0f});
    std::vector<Car*> cars;
    std::vector<Engine::RigidBody*> movers;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const float x = 6.0f * i;
        cars.push_back(&MakeCar(cases[i].name, {x, kRideHeight, 0.0f}, {"DB", "wB"}));
        if (cases[i].obstacle == kWall) {
            Wall(x);
            continue;
        }
        Engine::SceneObject& o =
            MakeBox(std::string("Obstacle") + cases[i].name, {x, 0.6f, 6.0f}, {2.0f, 1.0f, 0.5f});
        o.SetTag(Definitions::Tag_CrashArea);
        auto& rb = o.AddComponent<Engine::RigidBody>();
        if (cases[i].obstacle == kLooseCrate) {
            rb.SetMass(0.05f);
        } else {
            // Kinematic, so the hit cannot push it back, and it moves only by the MoveTo calls
            // below. The walls get no body at all.
            rb.SetKinematic(true);
            movers.push_back(&rb);
        }
    }
    LoadLevel();
    Hits hits;
    // Registered before the race starts, so the first hit of each car is caught.
    Singleton::Events().OnCarHitCrashArea.AddListener<&Hits::Add>(&hits);
    StartRace();
    for (int frame = 0; frame < 300; ++frame) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            Car& car = *cars[i];
            // Once a car has hit or stopped, its velocity is left alone; forcing it further would
            // overwrite the outcome of the collision.
            if (hits.First(car) || !car.IsMoving) continue;
            const Vec3 v = car.Rb->Velocity();
            // Replaces only the part of the velocity along the track and keeps the rest, such as
            // falling. With forward along z, (0, -1, 2) carried at 5 becomes (0, -1, 5).
            car.Rb->SetVelocity(v - Forward() * glm::dot(v, Forward()) + Forward() * cases[i].carried);
        }
        for (Engine::RigidBody* mover : movers) {
            mover->MoveTo(mover->GetTransform().Position() -
                          Forward() * kOncomingSpeed * static_cast<float>(Engine::FrameClock::kFixedStep));
        }
        Steps(1);
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Hits::Hit* hit = hits.First(*cars[i]);
        ASSERT_NE(nullptr, hit);
        // With the push below its limit and the direction head-on enough, the velocity is the only
        // thing left that can decide the wreck.
        EXPECT_LT(hit->speed, settings->WreckSpeed);
        EXPECT_GT(hit->headOnness, settings->WreckDirectionSimilarity);
        EXPECT_EQ(cases[i].wrecks, Wrecked(*cars[i]));
    }
}

TEST_F(CarCrashTest, AHitAtASlantNeverWrecksHoweverFast) {
    const float yaws[] = {0.0f, 30.0f, 50.0f, 60.0f};  // contact normal . forward = cos(yaw), similarity 0.7
    Ground("Ground", {9.0f, 0.0f, 10.0f}, {30.0f, 1.0f, 40.0f});
    std::vector<Car*> cars;
    for (size_t i = 0; i < std::size(yaws); ++i) {
        const float x = 6.0f * i;
        cars.push_back(&MakeCar("car" + std::to_string(i), {x, kRideHeight, 0.0f}, {"DB", "ww"}));
        Wall(x, yaws[i]);
    }
    LoadLevel();
    Hits hits;
    Singleton::Events().OnCarHitCrashArea.AddListener<&Hits::Add>(&hits);
    StartRace();
    Steps(250);
    for (size_t i = 0; i < std::size(yaws); ++i) {
        const Car& car = *cars[i];
        const float cosine = std::cos(yaws[i] * Engine::kDegToRad);
        const Hits::Hit* hit = hits.First(car);
        ASSERT_NE(nullptr, hit) << yaws[i];
        // Shows that the push was fast enough in every lane, so a car that survives does so
        // because of the angle.
        EXPECT_GT(hit->speed, settings->WreckSpeed) << yaws[i];
        EXPECT_NEAR(cosine, hit->headOnness, 0.01f) << yaws[i] << ": it met the wall's face";
        EXPECT_EQ(cosine >= settings->WreckDirectionSimilarity, Wrecked(car)) << yaws[i];
    }
}

TEST_F(CarCrashTest, APartWithABodyOfItsOwnGetsNoImpulseAndIsNotListedAsDebris) {
    Ground("Ground", {0.0f, 0.0f, 10.0f}, {10.0f, 1.0f, 40.0f});
    Car& car = MakeCar("car", {0.0f, kRideHeight, 0.0f}, {"DB", "ww"}, true);
    Wall(0.0f);
    LoadLevel();
    Block2D& body = BlockAt(car, 1, 0);
    StartRace();
    Steps(5);
    // As after an earlier wreck: the part came back onto the grid still loose.
    Engine::RigidBody& loose = body.Block3DInstance->AddComponent<Engine::RigidBody>();
    calls.Clear();
    // The frame cap ends the loop if the car never wrecks, and the assertion after it then fails
    // instead of the test hanging.
    while (car.IsMoving && Engine::Time::FrameCount() < 500) {
        Steps(1);
    }
    ASSERT_TRUE(Wrecked(car));
    Steps(1);  // the impulses act in the next step

    EXPECT_LT(glm::length(loose.Velocity()), 0.5f) << "lying where it fell";
    std::vector<Engine::RigidBody*> bodies;
    body.Block3DInstance->GetComponents(bodies);
    // The wreck must use the body already there and not add a second one.
    EXPECT_EQ(1u, bodies.size());
    std::vector<std::string> crashed;
    for (const auto& b : car.AssembleData->CrashedBlocks) {
        crashed.push_back(b->Object().Name());
    }
    // The names give column, then row, and B10 is absent from the list.
    EXPECT_EQ((std::vector<std::string>{"car:w01", "car:w11", "car:D00"}), crashed);
    EXPECT_EQ(1u, Count("ReturnBlockToStock car:B10 25cs")) << "returned all the same";
    // One return for each of the four blocks and no other recorded call.
    EXPECT_EQ(4u, calls.calls.size());
}

TEST_F(CarCrashTest, TheNextPlacementHidesTheDebrisAndTheRebuiltCarDrivesAgain) {
    Ground("Ground", {0.0f, 0.0f, 10.0f}, {10.0f, 1.0f, 60.0f});
    Car& car = MakeCar("car", {0.0f, kRideHeight, 0.0f}, {"DB", "ww"}, true);
    Engine::SceneObject& wall = Wall(0.0f);
    LoadLevel();
    std::vector<Block2D*> blocks;
    for (const auto& b : car.AssembleData->assembled2d) {
        blocks.push_back(b.Get());
    }
    Block2D& body = BlockAt(car, 1, 0);
    StartRace();
    while (car.IsMoving && Engine::Time::FrameCount() < 500) {
        Steps(1);
    }
    ASSERT_TRUE(Wrecked(car));
    const Engine::Quat stoppedAs = car.GetTransform().Rotation();
    const float stoppedAt = Along(car, Forward());
    Steps(20);
    // Exact equality is meant: a wrecked car must not move at all, not even slightly.
    EXPECT_EQ(stoppedAt, Along(car, Forward())) << "wrecked: neither pushed";
    EXPECT_EQ(stoppedAs, car.GetTransform().Rotation()) << "nor steered";
    // The car stands right at the wall, which would block it once it drives again.
    Engine::Destroy(wall);

    // Back on: the driver and the wheels, at their old cells; the body stays off.
    for (Block2D* b : blocks) {
        // Leaving the body out shows that placing other blocks clears the whole debris list,
        // including a block that is not coming back.
        if (b != &body) Place(car, *b, GridUtility::CanvasPosToNearestCell(b->GetTransform().Position()));
    }
    EXPECT_TRUE(car.AssembleData->CrashedBlocks.empty());
    EXPECT_FALSE(body.Block3DInstance->ActiveSelf()) << "its debris is hidden";
    EXPECT_TRUE(car.IsMoving);
    EXPECT_FALSE(car.Rb->IsKinematic());
    Steps(1);
    const float from = Along(car, Forward());
    Steps(50);
    EXPECT_GT(Along(car, Forward()) - from, 2.0f);
    for (Block2D* b : blocks) {
        if (b == &body) continue;
        Engine::SceneObject& part = *b->Block3DInstance;
        EXPECT_TRUE(part.ActiveSelf());
        EXPECT_EQ(nullptr, part.GetComponent<Engine::RigidBody>()) << "its loose body is gone";
        EXPECT_NEAR(0.0f, glm::length(part.GetTransform().Position() - HungAt(car, *b)), 0.01f)
            << "it rides along";
    }
}

// Follows the debris through its phases by step counts: loose, then kinematic and sinking, then
// inactive, and finally back on the car.
TEST_F(CarCrashTest, ThrownOffPartsComeToRestSinkOutOfSightAndComeBackWhenPlaced) {
    Ground("Ground", {0.0f, 0.0f, 10.0f}, {10.0f, 1.0f, 60.0f});
    Car& car = MakeCar("car", {0.0f, kRideHeight, 0.0f}, {"DB", "ww"}, true);
    Wall(0.0f);
    LoadLevel();
    std::vector<Block2D*> blocks;
    for (const auto& b : car.AssembleData->assembled2d) {
        blocks.push_back(b.Get());
    }
    StartRace();
    while (car.IsMoving && Engine::Time::FrameCount() < 500) {
        Steps(1);
    }
    ASSERT_TRUE(Wrecked(car));
    auto bodyOf = [](Block2D* b) { return b->Block3DInstance->GetComponent<Engine::RigidBody>(); };
    // Turns the seconds into whole steps, rounding down, so the checks below keep a step or more
    // away from each change of phase.
    const int rest = int(CarCrashSystem::kDebrisRestTime / Engine::FrameClock::kFixedStep);
    const int sink = int(CarCrashSystem::kDebrisSinkTime / Engine::FrameClock::kFixedStep);
    Steps(rest - 2);
    for (Block2D* b : blocks) {
        ASSERT_NE(nullptr, bodyOf(b));
        EXPECT_FALSE(bodyOf(b)->IsKinematic()) << "loose for a while";
    }
    // Lands one step past the rest time plus half the sink. With a sink of 50 steps that is rest +
    // 26.
    Steps(3 + sink / 2);
    std::vector<Vec3> half;
    for (Block2D* b : blocks) {
        EXPECT_TRUE(bodyOf(b)->IsKinematic()) << "then at rest";
        EXPECT_TRUE(b->Block3DInstance->ActiveSelf()) << "and sinking";
        half.push_back(b->Block3DInstance->GetTransform().Position());
    }
    Steps(1);
    EXPECT_LT(blocks[0]->Block3DInstance->GetTransform().Position().y, half[0].y);
    // Goes well past the end of the sink: with 50 steps, to rest + 77 where the sink ends near
    // rest + 50.
    Steps(sink);
    for (Block2D* b : blocks) {
        EXPECT_FALSE(b->Block3DInstance->ActiveSelf()) << "gone from the track";
    }
    // Hiding the sunken parts must not remove their blocks from CrashedBlocks; that list is
    // separate from what is visible.
    EXPECT_EQ(blocks.size(), car.AssembleData->CrashedBlocks.size()) << "the rules' list is untouched";

    for (Block2D* b : blocks) {
        Place(car, *b, GridUtility::CanvasPosToNearestCell(b->GetTransform().Position()));
    }
    EXPECT_TRUE(car.IsMoving);
    Steps(30);
    for (Block2D* b : blocks) {
        EXPECT_TRUE(b->Block3DInstance->ActiveSelf());
        EXPECT_NEAR(0.0f, glm::length(b->Block3DInstance->GetTransform().Position() - HungAt(car, *b)), 0.01f)
            << "back on the car";
    }
}

}  // namespace
}  // namespace Fennel::Test
