// What happens during a race through the real program: pickups collected on the
// track and dragged onto the moving car in slow motion, and a wreck on a crash
// area followed by a rebuild on the spot.

#include "tests/e2e/ProgramRun.h"

#include <cmath>

namespace Fennel::Test {
namespace {

TEST(RaceEventsTest, PickupsJoinTheStockAndAreDraggedOntoTheMovingCarWithTheGameSlowed) {
    std::filesystem::path dir = OutputDir("pickup");
    ProgramRun run = RunFennel(dir, "pickup", {"--script", Script("PickupsOntoTheMovingCar.json")});
    ASSERT_EQ(0, run.exitCode) << run.errors;
    const Json& r = run.report;

    std::vector<Json> pickups = Events(r, "OnPickUpBlock");
    ASSERT_EQ(2u, pickups.size());
    for (const Json& p : pickups)
        EXPECT_EQ("PlayerCar", p["args"][0]);
    EXPECT_EQ(2u, Events(r, "OnNewBlockAddedToStock").size());

    // Both ships went onto the car after the race had started, while it moved.
    long start = FindEvent(r, "RaceStart");
    ASSERT_GE(start, 0);
    int shipsAdded = 0;
    for (long i = FindEvent(r, "OnBlockAdded", start); i >= 0; i = FindEvent(r, "OnBlockAdded", i + 1)) {
        const Json& args = r["events"][i]["args"];
        if (args[0] == "PlayerCar" && std::string(args[1]).rfind("Ship#", 0) == 0) ++shipsAdded;
    }
    EXPECT_EQ(2, shipsAdded);
    const Json* car = CarNamed(r, "PlayerCar");
    ASSERT_NE(nullptr, car);
    EXPECT_TRUE((*car)["IsMoving"]);
    EXPECT_EQ(2u, BlockKinds(*car).count("Ship"));

    // Drag steps come one frame apart: a quarter of a frame of game time while
    // the game is slowed for the drag (the main scene's dragTimeScale is 0.25).
    std::vector<double> times;
    for (long i = FindEvent(r, "OnDragBlockInput", start); i >= 0;
         i = FindEvent(r, "OnDragBlockInput", i + 1)) {
        times.push_back(r["events"][i]["t"]);
    }
    ASSERT_GE(times.size(), 10u);
    const double frame = 1.0 / 60.0;
    for (size_t i = 2; i < 7; ++i)
        EXPECT_NEAR(0.25 * frame, times[i] - times[i - 1], 1e-3) << i;
    // Released, the race runs at full speed again: the last second of the script is a second of game time.
    double end = r["time"];
    long release = static_cast<long>(r["events"].size()) - 1;
    while (release >= 0 && r["events"][release]["channel"] != "OnReleaseBlockInput")
        --release;
    ASSERT_GE(release, 0);
    EXPECT_NEAR(1.0, end - double(r["events"][release]["t"]), 0.1);
}

TEST(RaceEventsTest, AWreckReturnsEveryBlockToTheStockAndARebuiltCarDrivesOn) {
    std::filesystem::path dir = OutputDir("wreck");
    ProgramRun run = RunFennel(dir, "wreck", {"--script", Script("WreckAndRebuild.json")});
    ASSERT_EQ(0, run.exitCode) << run.errors;
    const Json& r = run.report;

    long crash = FindEvent(r, "OnCarHitCrashArea");
    ASSERT_GE(crash, 0);
    EXPECT_EQ("PlayerCar", r["events"][crash]["args"][0]);
    // The too-fast car (large wheels and a wing) fell apart: all six blocks go back.
    std::set<std::string> returned;
    for (long i = FindEvent(r, "ReturnBlockToStock", crash); i >= 0;
         i = FindEvent(r, "ReturnBlockToStock", i + 1)) {
        const Json& args = r["events"][i]["args"];
        if (args[1] == 0.25) returned.insert(args[0]);
    }
    EXPECT_EQ(6u, returned.size());

    // Built again in front of the boulders, slower, it rolls over them and on.
    const Json* car = CarNamed(r, "PlayerCar");
    ASSERT_NE(nullptr, car);
    EXPECT_TRUE((*car)["IsMoving"]);
    EXPECT_EQ(2u, BlockKinds(*car).count("LargeWheel"));
    EXPECT_EQ(0u, BlockKinds(*car).count("Wing"));
    EXPECT_GT(double((*car)["position"][2]), 21.0) << "past the boulders at z 20";
    EXPECT_GT(double((*car)["CurrentSpeed"]), 1.0);
}

}  // namespace
}  // namespace Fennel::Test
