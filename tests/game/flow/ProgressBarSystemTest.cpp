/*
 * Checks that the progress bars of both cars follow the cars during a race, and that both stay at
 * zero when no opponent is registered. A shared helper boots a level, builds the player's car from
 * the stock and starts the race; each test then runs 90 frames and compares the bars with the
 * progress computed from the cars themselves.
 */
#include "game/flow/ProgressBarSystem.h"

#include "game/flow/ProgressBar.h"

#include "tests/game/flow/FlowFixture.h"

namespace Fennel::Test {
namespace {

class ProgressBarSystemTest : public FlowFixture {
protected:
    // A level past the tutorial, the player's car built like the opponent's, and the race on.
    void Race(bool withNpc) {
        Boot(R"({"LevelNum":1,"NextLevelList":[],"PrevLevelIndex":0})");
        WaitForLoad();
        std::vector<Block2D*> stock = Stock();
        DropOn(*stock[0], {1, 1});
        DropOn(*stock[1], {2, 1});
        DropOn(*stock[2], {1, 2});
        DropOn(*stock[3], {2, 2});
        if (!withNpc) {
            Engine::Destroy(*Get<NPC>());  // the opponent's car stays, unregistered
            // The destroyed component is looked up only after a frame has run. If it is still
            // found, the ASSERT leaves this helper before the start event, and the race never
            // begins.
            Frames(1);
            ASSERT_EQ(nullptr, Get<NPC>());
        }
        Events().OnStartButtonClicked.Invoke();
    }
};

TEST_F(ProgressBarSystemTest, TheBarsFollowTheMovingCars) {
    Race(true);
    Frames(90);
    MainUI* ui = Get<MainUI>();
    ASSERT_TRUE(PlayerCar()->IsMoving);
    ASSERT_TRUE(NpcCar()->IsMoving);
    struct Case {
        const char* name;
        Car* car;
        ProgressBar* bar;
    };
    for (Case c : {Case{"player", PlayerCar(), ui->ProgressBar.Get()},
                   Case{"npc", NpcCar(), ui->ProgressBarNpc.Get()}}) {
        SCOPED_TRACE(c.name);
        float progress = ProgressBarSystem::GetCurrentProgress01(*c.car);
        EXPECT_GT(progress, 0.0f);
        // Exact equality: a bar updated before its car's last move would lag by one frame and
        // fail.
        EXPECT_EQ(progress, c.bar->rate) << "set from this frame's position";
        float begin = c.bar->tranCursorBegin->GetTransform().Position().x;
        float end = c.bar->tranCursorEnd->GetTransform().Position().x;
        EXPECT_FLOAT_EQ(end - begin, c.bar->distCursor);
        // The cursor lies on the line between its two markers: from 100 to 500, a progress of 0.25
        // puts it at 200.
        EXPECT_FLOAT_EQ(begin + (end - begin) * progress, c.bar->tranCursor->GetTransform().Position().x);
    }
}

TEST_F(ProgressBarSystemTest, WithoutAnOpponentNeitherBarMoves) {
    Race(false);
    Frames(90);
    MainUI* ui = Get<MainUI>();
    ASSERT_TRUE(PlayerCar()->IsMoving);
    // The car has really advanced, so the zero rates below mean the bars were left alone, the
    // player's included.
    EXPECT_GT(ProgressBarSystem::GetCurrentProgress01(*PlayerCar()), 0.0f);
    EXPECT_EQ(0.0f, ui->ProgressBar->rate);
    EXPECT_EQ(0.0f, ui->ProgressBarNpc->rate);
}

}  // namespace
}  // namespace Fennel::Test
