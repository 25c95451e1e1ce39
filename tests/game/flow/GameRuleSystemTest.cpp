#include "game/flow/GameRuleSystem.h"

#include "engine/time/Time.h"
#include "game/assembly/Block2D.h"
#include "game/assembly/NPC.h"
#include "game/car/Car.h"
#include "game/flow/UIState.h"

#include "tests/game/GameFixture.h"

#include <set>

namespace Fennel::Test {
namespace {

using GameRuleSystemTest = GameFixture;

TEST_F(GameRuleSystemTest, TheTestScenesLoadCleanly) {
    App::RegisterAllComponents();
    for (const char* path : {"Main.scene", "levels/A", "levels/B", "levels/C", "blocks/Driver", "parts/Wheel"}) {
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

    std::vector<int> played;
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
        std::set<int> seen(played.begin() + 2 + cycle * 3, played.begin() + 5 + cycle * 3);
        EXPECT_EQ(3u, seen.size()) << "cycle " << cycle;
    }
    for (size_t i = 1; i < played.size(); ++i) EXPECT_NE(played[i - 1], played[i]) << i;
}

TEST_F(GameRuleSystemTest, RetryAfterALossReloadsTheSameLevel) {
    Boot(R"({"LevelNum":1,"NextLevelList":[],"PrevLevelIndex":0})");
    WaitForLoad();
    ASSERT_EQ(2, CurrentLevel()->ID);
    Level* first = CurrentLevel();
    Events().OnStartButtonClicked.Invoke();
    EXPECT_TRUE(State().IsIngame);
    Events().OnHitGoalLine.Invoke(Get<NPC>()->Car.Get());  // the opponent arrives first
    EXPECT_FALSE(State().IsIngame);
    Events().OnRetryButtonClicked.Invoke();
    WaitForLoad();
    EXPECT_EQ(2, CurrentLevel()->ID);
    EXPECT_NE(first, CurrentLevel()) << "a new instance of the level";
    EXPECT_EQ(1, Save().LevelNum);
}

}  // namespace
}  // namespace Fennel::Test
