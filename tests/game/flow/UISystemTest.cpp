/*
 * Checks what the player sees of the game's state: the stage label after a level load, and the
 * screen that the SetUI event selects. SetUI shows one screen and hides the others, and entering
 * the race screen also empties both progress bars. The tutorial hint is switched by a separate
 * event and leaves the screen beneath it alone.
 */
#include "game/flow/UISystem.h"

#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/flow/ProgressBar.h"
#include "game/flow/UIState.h"

#include "tests/game/flow/FlowFixture.h"

namespace Fennel::Test {
namespace {

using UISystemTest = FlowFixture;

TEST_F(UISystemTest, TheStageLabelShowsTheWonLevelsPlusOne) {
    struct Case {
        const char* record;
        const char* label;
    };
    // The last record holds the largest 32-bit integer; adding one must give 2147483648 and not
    // wrap to a negative number.
    const Case cases[] = {
        {"", "Stage 1"},
        {R"({"LevelNum":41,"NextLevelList":[],"PrevLevelIndex":0})", "Stage 42"},
        {R"({"LevelNum":2147483647,"NextLevelList":[],"PrevLevelIndex":0})", "Stage 2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Reboot(c.record);
        WaitForLoad();
        EXPECT_EQ(c.label, Get<MainUI>()->StageNumText->GetText());
    }
    Reboot();
    WaitForLoad();
    PlayerReachesGoal();
    Events().OnNextButtonClicked.Invoke();
    WaitForLoad();
    EXPECT_EQ("Stage 2", Get<MainUI>()->StageNumText->GetText()) << "after the first win";
}

TEST_F(UISystemTest, EachStateShowsItsScreenAloneAndTheRaceScreenStartsWithEmptyBars) {
    Boot();
    WaitForLoad();
    MainUI* ui = Get<MainUI>();
    ProgressBar& player = *ui->ProgressBar;
    ProgressBar& npc = *ui->ProgressBarNpc;
    Events().SetUI.Invoke(UIState::Race);  // the bars are created with the race screen
    // Filled first, so that the empty bars found later prove a reset and not just untouched
    // defaults.
    player.Set(0.6f);
    npc.Set(0.3f);

    struct Case {
        UIState state;
        bool start, win, lose, race;
    };
    // Race comes last, because the bar checks after the loop need it freshly entered.
    const Case cases[] = {
        {UIState::Start, true, false, false, false}, {UIState::Win, false, true, false, false},
        {UIState::Lose, false, false, true, false},  {UIState::None, false, false, false, false},
        {UIState::Race, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        Events().SetUI.Invoke(c.state);
        EXPECT_EQ(c.start, Shown(ui->StartUI));
        EXPECT_EQ(c.win, Shown(ui->WinUI));
        EXPECT_EQ(c.lose, Shown(ui->LoseUI));
        EXPECT_EQ(c.race, Shown(ui->RaceUI));
        EXPECT_FALSE(Shown(ui->TutorialUI)) << "the hint has its own channel";
    }
    for (ProgressBar* bar : {&player, &npc}) {
        EXPECT_EQ(0.0f, bar->rate);
        EXPECT_GT(bar->widthMask, 0.0f);
        // The mask's right edge is pulled in by its full width: a mask 200 wide gets an offset of
        // -200, which leaves nothing of the fill visible.
        EXPECT_EQ(-bar->widthMask, bar->rectTranMask->OffsetMax().x) << "the mask hides the whole fill";
        EXPECT_FLOAT_EQ(bar->tranCursorBegin->GetTransform().Position().x,
                        bar->tranCursor->GetTransform().Position().x);
    }

    Events().SetTutorialUIActive.Invoke(true);
    EXPECT_TRUE(Shown(ui->TutorialUI));
    EXPECT_TRUE(Shown(ui->RaceUI));
    Events().SetTutorialUIActive.Invoke(false);
    EXPECT_FALSE(Shown(ui->TutorialUI));
}

}  // namespace
}  // namespace Fennel::Test
