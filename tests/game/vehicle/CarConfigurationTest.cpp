/*
 * Checks when a car may move, how the race start places it, and what happens when a block is taken
 * off it. Cars are made from small text pictures, one string per row, where D is the driver;
 * LoadLevel then measures each car and StartRace sets it going. The order matters, because the
 * start uses what the load measured. A car that may not move has a kinematic body and a top speed
 * of zero.
 */
#include "tests/game/vehicle/VehicleFixture.h"

#include <algorithm>
#include <ostream>

namespace Fennel::Test {
namespace {

using CarConfigurationTest = VehicleFixture;

// Sorted, so that comparisons do not depend on the order in which the blocks were attached.
std::vector<std::string> Names(const Car& car) {
    std::vector<std::string> names;
    for (const auto& b : car.AssembleData->assembled2d) {
        names.push_back(b->Object().Name());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(CarConfigurationTest, ACarMovesOnlyWithADriverAndAtLeastOneMoreBlock) {
    struct Case {
        std::vector<std::string> picture;
        bool moves;
    };
    // The second case has four blocks but no driver; the last has the driver and a single block,
    // the least that moves.
    const Case cases[] = {
        {{"DB", "ww"}, true},
        {{"BB", "ww"}, false},  // no driver
        {{"D"}, false},         // the driver alone
        {{"Dw"}, true},
    };
    Ground("Ground", {6.0f, 0.0f, 20.0f}, {30.0f, 1.0f, 60.0f});
    std::vector<Car*> cars;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Placed at x = 0, 4, 8 and 12 on one floor, so that the cars do not touch.
        cars.push_back(&MakeCar("car" + std::to_string(i), {4.0f * i, kRideHeight, 0.0f}, cases[i].picture));
    }
    LoadLevel();
    StartRace();
    // Taken after the start, because the start itself may shift a car and that must not count as
    // driving.
    std::vector<float> from;
    for (Car* car : cars) {
        from.push_back(Along(*car, Forward()));
    }
    Steps(50);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Car& car = *cars[i];
        EXPECT_EQ(cases[i].moves, car.IsMoving) << i;
        EXPECT_EQ(!cases[i].moves, car.Rb->IsKinematic()) << i;
        if (cases[i].moves) {
            EXPECT_GT(car.CurrentMaxSpeed, 0.0f) << i;
            EXPECT_GT(Along(car, Forward()) - from[i], 1.0f) << i;
        } else {
            EXPECT_EQ(0.0f, car.CurrentMaxSpeed) << i;
            // Exact equality is meant: a kinematic body is not moved by forces, so the car must
            // not drift at all.
            EXPECT_EQ(from[i], Along(car, Forward())) << i;
        }
    }
}

TEST_F(CarConfigurationTest, RaceStartPutsEachCarBackOnTheGroundBelowItOrLiftsATurnedCar) {
    // A moderate tilt. Over ground it is simply undone at the start, unlike the 150 degree turn
    // below, which gets the car lifted.
    const Engine::Quat jostled = Engine::FromEuler(20.0f, 10.0f, 5.0f);
    Ground("Ground", {0.0f, 0.0f, 0.0f}, {3.0f, 1.0f, 10.0f});
    Engine::SceneObject& step = Ground("Step", {4.0f, 0.0f, 0.0f}, {3.0f, 1.0f, 10.0f});
    Ground("Ground2", {8.0f, 0.0f, 0.0f}, {3.0f, 1.0f, 10.0f});
    Car& resting = MakeCar("resting", {0.0f, kRideHeight, 0.0f}, {"DB", "ww"});
    Car& raised = MakeCar("raised", {4.0f, kRideHeight, 0.0f}, {"DB", "ww"});
    Car& turned = MakeCar("turned", {8.0f, kRideHeight, 0.0f}, {"DB", "ww"});
    Car& overVoid = MakeCar("overVoid", {12.0f, kRideHeight, 0.0f}, {"DB", "ww"});
    LoadLevel();
    // The height above the ground is remembered from here; the start adds it to whatever ground it
    // then finds.
    EXPECT_NEAR(kRideHeight, resting.InitialOffsetToGround, 1e-5f) << "measured at level load";
    EXPECT_EQ(0.0f, overVoid.InitialOffsetToGround) << "no ground below it";

    // Between the level load and the start, the cars are knocked about and one floor rises.
    step.GetTransform().SetPosition(step.GetTransform().Position() + Vec3(0.0f, 0.8f, 0.0f));
    // Left at height 2.0 and 0.5 along z, so that both the height and the place along the track
    // have to be worked out anew.
    raised.GetTransform().SetPose({4.0f, 2.0f, 0.5f}, jostled);
    turned.GetTransform().SetRotation(Engine::FromEuler(0.0f, 150.0f, 0.0f));
    overVoid.GetTransform().SetRotation(jostled);
    StartRace();

    auto expectPose = [](const Car& car, Vec3 position, Engine::Quat rotation) {
        EXPECT_NEAR(0.0f, glm::length(car.GetTransform().Position() - position), 1e-4f)
            << car.Object().Name();
        EXPECT_LT(Engine::Angle(rotation, car.GetTransform().Rotation()), 0.01f) << car.Object().Name();
    };
    // The start also sets a car on the ground one unit back from where it stands: z goes from 0 to
    // -1 here, and from 0.5 to -0.5 for the raised car.
    expectPose(resting, {0.0f, kRideHeight, -1.0f}, resting.InitialRotation);
    // The floor is found again at the start: its rise of 0.8 plus the remembered height, not the
    // 2.0 at which the car was left.
    expectPose(raised, {4.0f, 0.8f + kRideHeight, -0.5f}, raised.InitialRotation);
    // Turned too far: the car is set upright in its first rotation and lifted by 2, with no step
    // back.
    expectPose(turned, {8.0f, kRideHeight + 2.0f, 0.0f}, turned.InitialRotation);
    // With no ground below there is nothing to place it on, so both position and tilt stay as they
    // were.
    expectPose(overVoid, {12.0f, kRideHeight, 0.0f}, jostled);
}

// The player takes one block off a car during a race; the blocks behind it lose
// their way to the driver.
struct Separation {
    const char* name;
    std::vector<std::string> picture;
    // The column counts from the left and the row from the top, both from 0. The block names end
    // in the same two digits: B31 is column 3, row 1.
    int x, y;  // the block taken off
    bool players;
    std::vector<std::string> channels;  // after the removal itself
    std::vector<std::string> left;      // on the car afterwards
    bool moving;
};

// GoogleTest finds this by its name and prints the case's name in messages, instead of the raw
// bytes of the struct.
void PrintTo(const Separation& s, std::ostream* os) {
    *os << s.name;
}

class SeparationTest : public VehicleFixture, public ::testing::WithParamInterface<Separation> {};

TEST_P(SeparationTest, CutOffBlocksGoBackAndTheCarMovesOnlyWhenMoreStayThanWereCut) {
    const Separation& c = GetParam();
    Car& car = MakeCar("car", {0.0f, 10.0f, 0.0f}, c.picture, c.players);
    // The car under test is the opponent's here, so a separate car takes the player's part.
    if (!c.players) MakeCar("player", {4.0f, 10.0f, 0.0f}, {"DB"}, true);
    LoadLevel();
    StartRace();
    ASSERT_TRUE(car.IsMoving);
    Block2D& removed = BlockAt(car, c.x, c.y);
    // Drops what the load and the start recorded, so that only calls from the removal are
    // compared.
    calls.Clear();
    Singleton::Events().OnBlockReturned.Invoke(&car, &removed);

    // The test's own event is recorded too and comes first; the calls that it sets off follow in
    // order.
    std::vector<std::string> expected = {"OnBlockReturned car " + removed.Object().Name()};
    expected.insert(expected.end(), c.channels.begin(), c.channels.end());
    EXPECT_EQ(expected, calls.calls);
    EXPECT_EQ(c.left, Names(car));
    EXPECT_EQ(c.moving, car.IsMoving);
    EXPECT_EQ(!c.moving, car.Rb->IsKinematic());
    // The speed is back at the plain base value or at zero, with nothing in between.
    EXPECT_EQ(c.moving ? settings->BaseSpeed : 0.0f, car.CurrentMaxSpeed);
}

// A car goes on when the blocks that stay, less those cut off, come to more than 1. With four
// staying and one cut, 4 - 1 = 3 and it drives; with two staying and two cut, 2 - 2 = 0 and it
// stops. The removed block counts on neither side.
INSTANTIATE_TEST_SUITE_P(Cases, SeparationTest,
                         ::testing::Values(
                             // Driver and one block stay, one is cut off: 2 - 1 is not more than 1.
                             Separation{"TwoStayOneCut",
                                        {"DBBB"},
                                        2,
                                        0,
                                        true,
                                        {"ReturnBlockToStock car:B30 10cs", "OnBlockReturned car car:B30"},
                                        {"car:B10", "car:D00"},
                                        false},
                             // Two cut off: the call made for the first returns the second itself, then
                             // the outer one returns it again.
                             Separation{"TwoStayTwoCut",
                                        {"DBBBB"},
                                        2,
                                        0,
                                        true,
                                        {"ReturnBlockToStock car:B30 10cs", "OnBlockReturned car car:B30",
                                         "ReturnBlockToStock car:B40 10cs", "OnBlockReturned car car:B40",
                                         "ReturnBlockToStock car:B40 10cs", "OnBlockReturned car car:B40"},
                                        {"car:B10", "car:D00"},
                                        false},
                             Separation{"FourStayOneCut",
                                        {"BB..", "DBBB"},
                                        2,
                                        1,
                                        true,
                                        {"ReturnBlockToStock car:B31 10cs", "OnBlockReturned car car:B31"},
                                        {"car:B00", "car:B10", "car:B11", "car:D01"},
                                        true},
                             // The opponent's car keeps what it has.
                             Separation{"OpponentKeepsItsBlocks",
                                        {"DBBBB"},
                                        2,
                                        0,
                                        false,
                                        {},
                                        {"car:B10", "car:B30", "car:B40", "car:D00"},
                                        true}),
                         [](const ::testing::TestParamInfo<Separation>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs each name to be unique, so a new case needs a name of that
                             // kind.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace Fennel::Test
