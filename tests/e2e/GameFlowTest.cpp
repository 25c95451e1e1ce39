// The level flow through the real program: the tutorial of a fresh install, a
// win that is stored and leads to the next level, and a retry after a loss.

#include "tests/e2e/ProgramRun.h"

namespace Fennel::Test {
namespace {

TEST(GameFlowTest, FreshInstallPlaysTheTutorialWinsAndStoresTheNextLevel) {
    std::filesystem::path dir = OutputDir("tutorial");
    std::string store = (dir / "player.sqlite3").string();
    ProgramRun run =
        RunFennel(dir, "first", {"--store", store, "--script", Script("TutorialWinThenNext.json")});
    ASSERT_EQ(0, run.exitCode) << run.errors;
    const Json& r = run.report;

    // The start button shows the hint instead of starting the race...
    long press = FindEvent(r, "OnStartButtonClicked");
    ASSERT_GE(press, 0);
    long hint = FindEvent(r, "SetTutorialUIActive", press);
    ASSERT_GE(hint, 0);
    EXPECT_EQ(Json::array({true}), r["events"][hint]["args"]);
    // ...and the first block attached to the player's car starts it.
    long start = FindEvent(r, "RaceStart");
    ASSERT_GT(start, hint);
    EXPECT_EQ(1u, Events(r, "RaceStart").size());
    const Json& cause = r["events"][start - 1];
    EXPECT_EQ("OnBlockAdded", cause["channel"]);
    EXPECT_EQ("PlayerCar", cause["args"][0]);
    EXPECT_EQ(0u, std::string(cause["args"][1]).rfind("SmallWheel#", 0)) << cause.dump();
    // The driver was on the grid from the start.
    EXPECT_LT(FindEvent(r, "OnBlockAdded"), press);

    // Won, counted, saved; the next button loads the second level.
    std::vector<Json> ui = Events(r, "SetUI");
    ASSERT_GE(ui.size(), 3u);
    EXPECT_EQ("Win", ui[ui.size() - 2]["args"][0]);
    EXPECT_EQ("Start", r["ui"]);
    EXPECT_EQ(1, r["level"]["index"]);
    EXPECT_EQ(1, r["save"]["LevelNum"]);
    EXPECT_EQ(1, r["save"]["PrevLevelIndex"]);
    EXPECT_EQ(2u, Events(r, "OnLevelLoaded").size());

    // A second start of the game reads the stored progress and opens level 2.
    ProgramRun again = RunFennel(dir, "second", {"--store", store, "--script", Script("Boot.json")});
    ASSERT_EQ(0, again.exitCode) << again.errors;
    EXPECT_EQ(1, again.report["level"]["index"]);
    EXPECT_EQ(1, again.report["save"]["LevelNum"]);
}

TEST(GameFlowTest, RetryAfterALossReloadsTheLevelForAnotherBuild) {
    std::filesystem::path dir = OutputDir("retry");
    ProgramRun run = RunFennel(dir, "retry", {"--script", Script("RetryAfterLoss.json")});
    ASSERT_EQ(0, run.exitCode) << run.errors;
    const Json& r = run.report;

    long lose = -1;
    for (long i = FindEvent(r, "SetUI"); i >= 0; i = FindEvent(r, "SetUI", i + 1)) {
        if (r["events"][i]["args"][0] == "Lose") lose = i;
    }
    ASSERT_GE(lose, 0) << "the first, slow car loses";
    long retry = FindEvent(r, "OnRetryButtonClicked", lose);
    ASSERT_GT(retry, lose);
    long reload = FindEvent(r, "OnLevelLoaded", retry);
    ASSERT_GT(reload, retry);
    EXPECT_EQ(2u, Events(r, "OnLevelLoaded").size());
    EXPECT_EQ(2u, Events(r, "RaceStart").size());

    // The same level again, with a fresh grid: the second build wins it.
    EXPECT_EQ(1, r["level"]["index"]);
    EXPECT_EQ("Win", r["ui"]);
    EXPECT_EQ(2, r["save"]["LevelNum"]);
    const Json* car = CarNamed(r, "PlayerCar");
    ASSERT_NE(nullptr, car);
    EXPECT_EQ(2u, BlockKinds(*car).count("Glider"));
    EXPECT_EQ(8u, (*car)["blocks"].size()) << "nothing left over from the lost race";
}

}  // namespace
}  // namespace Fennel::Test
