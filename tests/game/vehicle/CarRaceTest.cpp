/*
 * Races two cars side by side through the vehicle fixture, from block placement to standing still.
 * The order matters: LoadLevel places the blocks, StartRace sets the wheels spinning, and EndRace
 * comes after both cars have hit the goal trigger.
 */
#include "tests/game/vehicle/VehicleFixture.h"

namespace Fennel::Test {
namespace {

using CarRaceTest = VehicleFixture;

size_t Spinning(const Car& car) {
    // A small wheel built by the fixture carries one Rotating child, so \"www\" gives 3 and \"ww\"
    // gives 2.
    size_t n = 0;
    for (const auto& wheel : car.SmallWheels) {
        std::vector<Rotating*> found;
        wheel->Object().GetComponentsInChildren(found, true);
        n += found.size();
    }
    return n;
}

TEST_F(CarRaceTest, OnAStraightTrackTheCarWithMoreWheelsReachesTheGoalFirst) {
    Ground("Track", {2.0f, 0.0f, 20.0f}, {10.0f, 1.0f, 50.0f});
    MakeTrigger("GoalLine", {2.0f, 1.0f, 30.0f}, {10.0f, 4.0f, 1.0f}, Definitions::Layer_GoalLine);
    Car& player = MakeCar("player", {0.0f, kRideHeight, 0.0f}, {"DBB", "www"}, true);
    Car& npc = MakeCar("npc", {4.0f, kRideHeight, 0.0f}, {"DB", "ww"});
    LoadLevel();
    StartRace();
    ASSERT_EQ(3u, Spinning(player));
    ASSERT_EQ(2u, Spinning(npc));
    // Clears what building and starting logged, so the loop's size test counts goal hits alone.
    calls.Clear();
    for (int i = 0; i < 600 && calls.calls.size() < 2; ++i) {
        Steps(1);
    }
    EXPECT_EQ((std::vector<std::string>{"OnHitGoalLine player", "OnHitGoalLine npc"}), calls.calls);
    EXPECT_GT(player.CurrentMaxSpeed, npc.CurrentMaxSpeed);
    Steps(1);  // the stopped spins go at the end of the frame
    EXPECT_EQ(0u, Spinning(player)) << "its wheels stop turning at the goal";
    EXPECT_EQ(0u, Spinning(npc)) << "the second to arrive too";

    // Once the race is over the cars run down to a stop.
    EndRace();
    Steps(50);
    const float playerAt = Along(player, Forward()), npcAt = Along(npc, Forward());
    // Comparing positions 25 steps apart shows real rest, not just a zero speed field.
    Steps(25);
    EXPECT_EQ(0.0f, player.CurrentSpeed);
    EXPECT_EQ(0.0f, npc.CurrentSpeed);
    EXPECT_NEAR(playerAt, Along(player, Forward()), 0.01f);
    EXPECT_NEAR(npcAt, Along(npc, Forward()), 0.01f);
}

}  // namespace
}  // namespace Fennel::Test
