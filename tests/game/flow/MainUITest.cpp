#include "core/MainUI.h"

#include "engine/ui/UiButton.h"
#include "engine/ui/UiRect.h"

#include "tests/game/flow/FlowFixture.h"

namespace Fennel::Test {
namespace {

using MainUITest = FlowFixture;

// Taps on the real buttons, through the pointer dispatcher and past the fade overlay.
TEST_F(MainUITest, TheButtonsRaiseTheirChannels) {
    Boot(R"({"LevelNum":1,"NextLevelList":[],"PrevLevelIndex":0})");
    WaitForLoad();
    MainUI* ui = Get<MainUI>();
    RaiseCounter<> starts(Events().OnStartButtonClicked);
    RaiseCounter<> retries(Events().OnRetryButtonClicked);
    RaiseCounter<> nexts(Events().OnNextButtonClicked);
    auto tap = [&](const Engine::Ref<Engine::UiButton>& button) {
        Tap(Engine::UiRect::Of(button->Object()));
    };

    tap(ui->StartButton);
    EXPECT_EQ(1, starts.count);
    EXPECT_TRUE(State().IsIngame);

    // Both retry buttons replay the level: one on the lose screen, one on the win screen.
    NpcReachesGoal();
    tap(ui->RetryButton);
    EXPECT_EQ(1, retries.count);
    WaitForLoad();
    EXPECT_TRUE(Shown(ui->StartUI));
    EXPECT_EQ(2, CurrentLevel()->ID);
    tap(ui->StartButton);
    PlayerReachesGoal();
    ASSERT_TRUE(Shown(ui->WinUI));
    tap(ui->RetryButton2);
    EXPECT_EQ(2, retries.count);
    WaitForLoad();
    EXPECT_TRUE(Shown(ui->StartUI));
    EXPECT_EQ(2, CurrentLevel()->ID) << "the won level again";

    tap(ui->StartButton);
    PlayerReachesGoal();
    tap(ui->NextButton);
    EXPECT_EQ(1, nexts.count);
    WaitForLoad();
    EXPECT_NE(2, CurrentLevel()->ID) << "another level";
    EXPECT_EQ(3, starts.count);
}

}  // namespace
}  // namespace Fennel::Test
