/*
 * Plays whole rounds of the headless game by raising the same channels that buttons, blocks and
 * cars raise, and checks the level, the stored progress, the screens, the time scale and the
 * analytics rows that follow. A typical test boots on a chosen stored record, waits for the load,
 * starts or finishes a race, and then clicks next or retry. Those clicks only begin a load, so the
 * new level can be read only after another wait. The test data has three levels whose ID is their
 * list index plus one.
 */
#include "game/flow/GameRuleSystem.h"

#include "engine/time/Time.h"
#include "game/data/Block2D.h"
#include "game/data/Car.h"
#include "game/data/NPC.h"
#include "game/flow/UIState.h"

#include "tests/game/flow/FlowFixture.h"

#include <climits>
#include <set>

namespace Fennel::Test {
namespace {

using GameRuleSystemTest = FlowFixture;

TEST_F(GameRuleSystemTest, TheTestScenesLoadCleanly) {
    // No game is booted here: the component types are registered and each template is loaded
    // straight from the library, so an error is reported with the path it came from.
    RegisterAllComponents();
    for (const char* path :
         {"Main.scene", "levels/A", "levels/B", "levels/C", "blocks/Driver", "parts/Wheel"}) {
        const Engine::Template* t = Engine::TemplateLibrary::Global().Load(path);
        ASSERT_NE(nullptr, t) << path;
        EXPECT_TRUE(t->Errors().empty()) << path << ": " << (t->Errors().empty() ? "" : t->Errors()[0]);
    }
}

TEST_F(GameRuleSystemTest, AFreshInstallPlaysInOrderThenInShuffledCycles) {
    Boot();
    WaitForLoad();
    ASSERT_NE(nullptr, CurrentLevel());
    EXPECT_EQ(1, CurrentLevel()->ID) << "level index 0 first";
    EXPECT_EQ(R"({"LevelNum":0,"NextLevelList":[],"PrevLevelIndex":0})", StoredRecord());

    // Holds list indexes, not IDs. The level loaded at boot is not in it.
    std::vector<int> played;
    // Nine wins give the two remaining levels of the first pass, two full cycles of three, and the
    // first level of a third cycle.
    for (int win = 0; win < 9; ++win) {
        Events().OnHitGoalLine.Invoke(Get<Player>()->car.Get());  // the player wins
        Events().OnNextButtonClicked.Invoke();
        WaitForLoad();
        played.push_back(CurrentLevel()->ID - 1);
        EXPECT_EQ(win + 1, Save().LevelNum);
    }
    EXPECT_EQ(1, played[0]);
    EXPECT_EQ(2, played[1]);
    // From then on: cycles of all three, none starting with the level just played.
    for (int cycle = 0; cycle < 2; ++cycle) {
        // Skips the first pass: cycle 0 covers entries 2 to 4 and cycle 1 entries 5 to 7. Three
        // different values among three levels mean that each was played once.
        std::set<int> seen(played.begin() + 2 + cycle * 3, played.begin() + 5 + cycle * 3);
        EXPECT_EQ(3u, seen.size()) << "cycle " << cycle;
    }
    // Also covers the seams between cycles, such as entries 4 and 5 or 7 and 8, where a fresh
    // shuffle could repeat the level just played.
    for (size_t i = 1; i < played.size(); ++i)
        EXPECT_NE(played[i - 1], played[i]) << i;
}

TEST_F(GameRuleSystemTest, TheNextLevelIsReadWhileTheFadeClosesBeforeItsLoad) {
    Boot();
    WaitForLoad();
    ASSERT_EQ(1, CurrentLevel()->ID);
    // If the library already held the level, the check after the click would prove nothing about
    // reading ahead.
    ASSERT_FALSE(Engine::TemplateLibrary::Global().Holds("levels/B"));
    Events().OnHitGoalLine.Invoke(Get<Player>()->car.Get());
    Events().OnNextButtonClicked.Invoke();
    // Two frames are enough for the read but not for the fade, so the old level must still be the
    // current one.
    Frames(2);
    EXPECT_TRUE(Engine::TemplateLibrary::Global().Holds("levels/B"));
    EXPECT_EQ(1, CurrentLevel()->ID) << "the level played is still up";
    WaitForLoad();
    EXPECT_EQ(2, CurrentLevel()->ID);
}

TEST_F(GameRuleSystemTest, RetryAfterALossReloadsTheSameLevel) {
    Boot(R"({"LevelNum":1,"NextLevelList":[],"PrevLevelIndex":0})");
    WaitForLoad();
    ASSERT_EQ(2, CurrentLevel()->ID);
    // Taken before the race, so that the reload can be told from a level that was simply kept.
    Engine::Ref<Level> first = CurrentLevel();
    Events().OnStartButtonClicked.Invoke();
    EXPECT_TRUE(State().IsIngame);
    Events().OnHitGoalLine.Invoke(Get<NPC>()->Car.Get());  // the opponent arrives first
    EXPECT_FALSE(State().IsIngame);
    Events().OnRetryButtonClicked.Invoke();
    WaitForLoad();
    EXPECT_EQ(2, CurrentLevel()->ID);
    // By reference, not by address: the new instance may take the old one's memory.
    EXPECT_FALSE(first) << "the first instance is gone";
    EXPECT_NE(nullptr, CurrentLevel()) << "a new instance of the level";
    // A loss leaves the count of won levels as it was.
    EXPECT_EQ(1, Save().LevelNum);
}

TEST_F(GameRuleSystemTest, OnlyTheFirstCarAtTheGoalLineDecides) {
    struct Case {
        const char* name;
        bool playerFirst;
    };
    for (Case c : {Case{"player first", true}, Case{"opponent first", false}}) {
        SCOPED_TRACE(c.name);
        // Each case needs its own run, because the first has already moved the saved progress on.
        Reboot(R"({"LevelNum":1,"NextLevelList":[],"PrevLevelIndex":0})");
        WaitForLoad();
        Events().OnStartButtonClicked.Invoke();
        // Both cars cross in the same frame.
        if (c.playerFirst) {
            PlayerReachesGoal();
            NpcReachesGoal();
        } else {
            NpcReachesGoal();
            PlayerReachesGoal();
        }
        MainUI* ui = Get<MainUI>();
        EXPECT_EQ(c.playerFirst, Shown(ui->WinUI));
        EXPECT_EQ(!c.playerFirst, Shown(ui->LoseUI));
        EXPECT_FALSE(State().IsIngame);
        // The record starts at 1. A player win makes it 2, and a player who crosses second must
        // leave it at 1.
        EXPECT_EQ(c.playerFirst ? 2 : 1, Save().LevelNum) << "one win counted at most";
        std::vector<Engine::ProgressionEventRow> rows = AnalyticsRows();
        // One start and one ending: the second car adds no row of its own.
        ASSERT_EQ(2u, rows.size());
        EXPECT_EQ("Start", rows[0].status);
        EXPECT_EQ(c.playerFirst ? "Complete" : "Fail", rows[1].status);
    }
}

TEST_F(GameRuleSystemTest, ASecondNextClickBeforeTheLoadEndsDoesNothing) {
    // Past the first pass, so that every answered click draws from the shuffled list.
    Boot(R"({"LevelNum":3,"NextLevelList":[0,1,2],"PrevLevelIndex":0})");
    WaitForLoad();
    // The load at boot has already drawn one of the three stored entries.
    ASSERT_EQ(2u, Save().NextLevelList.size());
    PlayerReachesGoal();
    // Created after the first load, so only loads caused by the clicks are counted.
    RaiseCounter<> loads(Events().OnLevelLoaded);
    Events().OnNextButtonClicked.Invoke();
    // Places the second click after the first was answered but before its load is done.
    Frames(5);
    Events().OnNextButtonClicked.Invoke();
    WaitForLoad();
    EXPECT_EQ(1, loads.count);
    EXPECT_EQ(1u, Save().NextLevelList.size()) << "one draw";
    EXPECT_EQ(Save().PrevLevelIndex, CurrentLevel()->ID - 1);

    // The listener is back with the load: the next win's click is answered.
    PlayerReachesGoal();
    Events().OnNextButtonClicked.Invoke();
    WaitForLoad();
    EXPECT_EQ(2, loads.count);
    // The second answered click draws the last entry, so the list goes from 3 to 2 at boot, then
    // to 1, then to 0.
    EXPECT_TRUE(Save().NextLevelList.empty());
}

TEST_F(GameRuleSystemTest, TheFirstLevelsTutorialStartsTheRaceWithTheFirstBlockOnThePlayersCar) {
    Boot();
    WaitForLoad();
    MainUI* ui = Get<MainUI>();
    RaiseCounter<> starts(Events().RaceStart);
    // In the tutorial this click shows the race screen but does not start the race, which waits
    // for a block on the player's car.
    Events().OnStartButtonClicked.Invoke();
    EXPECT_TRUE(Shown(ui->RaceUI));
    EXPECT_FALSE(Shown(ui->StartUI));
    EXPECT_TRUE(Shown(ui->TutorialUI));
    EXPECT_TRUE(State().IsInTutorial);
    EXPECT_FALSE(State().IsIngame);

    Block2D& driver = *Stock()[0];
    Grab(driver);
    DragOffGrid(driver);
    EXPECT_FALSE(Shown(ui->TutorialUI)) << "hidden while a block is held";
    EXPECT_EQ(1.0f, Engine::Time::Scale()) << "no slow motion in the tutorial";
    Release(driver);
    EXPECT_TRUE(Shown(ui->TutorialUI)) << "back when the block was not attached";
    Frames(10);

    // A block added to the opponent's car is not the player's first block.
    const Command& npcFirst = Get<NPC>()->commands[0];
    // Raised directly with the opponent's own first command, so the block takes the normal path
    // onto that car. Only the car passed along tells the two cases apart.
    Events().OnBlockPlaced.Invoke(NpcCar(), npcFirst.blockInstance.Get(), npcFirst.index);
    EXPECT_TRUE(State().IsInTutorial);
    EXPECT_EQ(0, starts.count);

    // The whole gesture in one call: the block attaches during the release, and the race starts
    // within it.
    DropOn(driver, {2, 2});
    EXPECT_EQ(1, starts.count);
    EXPECT_TRUE(State().IsIngame);
    EXPECT_FALSE(State().IsInTutorial);
    EXPECT_FALSE(Shown(ui->TutorialUI))
        << "the attaching release ends the tutorial before it could show the hint";
    EXPECT_EQ(1.0f, Engine::Time::Scale());
}

TEST_F(GameRuleSystemTest, ACarBuiltBeforeTheTutorialsStartRacesAtOnce) {
    Boot();
    WaitForLoad();
    RaiseCounter<> starts(Events().RaceStart);
    // Fetched once, so the indexes keep naming the same blocks after some have been dropped on the
    // car.
    std::vector<Block2D*> stock = Stock();
    DropOn(*stock[0], {1, 1});
    DropOn(*stock[1], {2, 1});
    DropOn(*stock[2], {1, 2});
    DropOn(*stock[3], {2, 2});
    EXPECT_EQ(0, starts.count) << "building before the start starts nothing";
    Events().OnStartButtonClicked.Invoke();
    EXPECT_EQ(1, starts.count) << "no block is left to attach: the race cannot wait for one";
    EXPECT_TRUE(State().IsIngame);
    EXPECT_FALSE(State().IsInTutorial);
    EXPECT_FALSE(Shown(Get<MainUI>()->TutorialUI));
    Frames(90);
    // The raise count alone would not show that the car really drives off, so the game runs on for
    // a while first.
    EXPECT_TRUE(PlayerCar()->IsMoving);
}

// The counterpart of the fully built car: with stock left over, the start click must still open
// the tutorial, and the block already placed does not count as its first.
TEST_F(GameRuleSystemTest, ADriverAloneBeforeTheStartStillWaitsForTheTutorialsBlock) {
    Boot();
    WaitForLoad();
    RaiseCounter<> starts(Events().RaceStart);
    std::vector<Block2D*> stock = Stock();
    DropOn(*stock[0], {1, 1});
    Events().OnStartButtonClicked.Invoke();
    EXPECT_EQ(0, starts.count);
    EXPECT_TRUE(State().IsInTutorial);
    DropOn(*stock[1], {2, 1});
    EXPECT_EQ(1, starts.count) << "the next block attached starts it, as the tutorial says";
}

TEST_F(GameRuleSystemTest, DraggingOutsideTheTutorialSlowsTimeUntilTheRelease) {
    Boot(R"({"LevelNum":1,"NextLevelList":[],"PrevLevelIndex":0})");
    WaitForLoad();
    const float slow = Get<Main>()->dragTimeScale;
    // With a drag scale of 1 the comparisons below would pass without any slowing.
    ASSERT_NE(1.0f, slow);
    Block2D& driver = *Stock()[0];
    Grab(driver);
    DragTo(driver, {1, 1});
    EXPECT_EQ(slow, Engine::Time::Scale()) << "in the build phase";
    Release(driver);
    EXPECT_EQ(1.0f, Engine::Time::Scale());

    Events().OnStartButtonClicked.Invoke();
    Block2D& body = *Stock()[1];
    Grab(body);
    DragTo(body, {2, 1});
    EXPECT_EQ(slow, Engine::Time::Scale()) << "in the race";
    // The block is still held here and is never released, so the return to normal speed below
    // comes from the retry click.
    NpcReachesGoal();
    EXPECT_EQ(slow, Engine::Time::Scale()) << "the goal leaves the time scale alone";
    Events().OnRetryButtonClicked.Invoke();
    EXPECT_EQ(1.0f, Engine::Time::Scale());
}

TEST_F(GameRuleSystemTest, ALostRaceReportsTheProgressAsAScoreOfTen) {
    Boot(R"({"LevelNum":1,"NextLevelList":[],"PrevLevelIndex":0})");
    WaitForLoad();
    struct Case {
        Engine::Vec3 offset;  // from the start; the track runs along +z for 45 units
        int score;
    };
    // The score is the forward share of the track times ten, kept within 0 and 10 and rounded:
    // 11.25 of 45 gives 2.5 and so 2, while 33.75 gives 7.5 and so 8.
    const Case cases[] = {
        {{0, 0, 0}, 0},       // at the start
        {{0, 0, -5}, 0},      // backwards
        {{0, 0, 11.25f}, 2},  // 2.5: halves go to the even neighbour
        {{6, 3, 11.25f}, 2},  // sideways and upward moves do not count
        {{0, 0, 33.75f}, 8},  // 7.5
        {{0, 0, 45}, 10},     // at the goal
        {{0, 0, 60}, 10},     // beyond it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        // The offsets in the table are worked out for this length. Checking it each round keeps a
        // changed level from showing up as a wrong score.
        ASSERT_EQ(45.0f, CurrentLevel()->GoalDistance);
        Events().OnStartButtonClicked.Invoke();
        // The car is placed after the start and before the opponent finishes, since the loss is
        // what reports the progress.
        PlayerCar()->GetTransform().SetPosition(PlayerCar()->InitialPosition + c.offset);
        NpcReachesGoal();
        // Each round adds its rows to the same run, so only the last one belongs to this case.
        Engine::ProgressionEventRow row = AnalyticsRows().back();
        EXPECT_EQ("Fail", row.status);
        // Losses do not move the count, so every round reports the same level name.
        EXPECT_EQ(std::vector<std::string>{"Level 2"}, row.phases);
        ASSERT_TRUE(row.score.has_value());
        EXPECT_EQ(c.score, *row.score);
        Events().OnRetryButtonClicked.Invoke();
        WaitForLoad();
    }
}

TEST_F(GameRuleSystemTest, WithOneLevelTheNextLevelIsAlwaysThatOne) {
    Boot();
    WaitForLoad();
    // Shortened after the first load, so the clicks that follow choose from a list of one. The
    // rule against repeating a level cannot hold here, and index 0 must come back each time.
    Get<Main>()->LevelPrefabs.resize(1);
    for (int win = 1; win <= 3; ++win) {
        PlayerReachesGoal();
        Events().OnNextButtonClicked.Invoke();
        WaitForLoad();
        ASSERT_NE(nullptr, CurrentLevel());
        EXPECT_EQ(1, CurrentLevel()->ID);
        EXPECT_EQ(win, Save().LevelNum);
        EXPECT_EQ(0, Save().PrevLevelIndex);
    }
    // The largest possible win count, which play could not reach in a test, is asked for directly.
    EXPECT_EQ(0, GameRuleSystem::GetNextLevelIndexFromSaveData(INT_MAX, 1));
}

TEST_F(GameRuleSystemTest, AStoredRecordNamingUnknownLevelsNeverLoadsOne) {
    // Valid indexes are 0 to 2. The records mix entries that are too large or negative, one usable
    // entry among bad ones, a bad previous index, and a win count at the limit of its type.
    const char* records[] = {
        R"({"LevelNum":5,"NextLevelList":[7,-2,9],"PrevLevelIndex":12})",
        R"({"LevelNum":3,"NextLevelList":[4,1],"PrevLevelIndex":-3})",
        R"({"LevelNum":1,"NextLevelList":[],"PrevLevelIndex":99})",
        R"({"LevelNum":2147483647,"NextLevelList":[2],"PrevLevelIndex":40})",
    };
    for (const char* record : records) {
        SCOPED_TRACE(record);
        Reboot(record);
        WaitForLoad();
        // The first round checks the level loaded at boot. The later ones check what a retry, a
        // next and another retry made of the same record.
        for (int round = 0; round < 4; ++round) {
            ASSERT_NE(nullptr, CurrentLevel()) << "round " << round;
            int32_t prev = Save().PrevLevelIndex;
            EXPECT_TRUE(prev >= 0 && prev < 3) << prev;
            for (int32_t i : Save().NextLevelList) {
                EXPECT_TRUE(i >= 0 && i < 3) << i;
            }
            // Alternate a lost retry and a won next.
            if (round % 2 == 0) {
                NpcReachesGoal();
                Events().OnRetryButtonClicked.Invoke();
            } else {
                PlayerReachesGoal();
                Events().OnNextButtonClicked.Invoke();
            }
            WaitForLoad();
        }
        // An index outside the list must be dropped before a load is tried, not merely survive one
        // that fails with an error.
        EXPECT_EQ(0u, log.Count(Engine::LogLevel::Error, "is not in the level list"));
    }
}

}  // namespace
}  // namespace Fennel::Test
