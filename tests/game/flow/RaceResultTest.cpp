// What the win and lose screens say about the race, on the shipped game.
#include "game/flow/RaceResult.h"

#include "core/Level.h"
#include "core/MainUI.h"
#include "engine/store/PlayerStore.h"
#include "engine/ui/UiText.h"

#include "tests/game/flow/FlowFixture.h"

#include <string>

namespace Fennel::Test {
namespace {

class RaceResultTest : public FlowFixture {
protected:
    // Looked up on each call, because a retry loads the level again and a reference held from
    // before it would be stale.
    RaceResult& Result() { return *session->GetScene().FindObjectOfType<RaceResult>(true); }
    // Races `frames` frames from the start button, then the given car crosses first.
    void Race(uint64_t frames, bool playerFirst) {
        Events().OnStartButtonClicked.Invoke();
        Frames(frames);
        playerFirst ? PlayerReachesGoal() : NpcReachesGoal();
        // One more frame after the crossing, so that the result screen is up and its texts are set
        // when the test reads them.
        Frames(1);
    }
    void Again() {
        Events().OnRetryButtonClicked.Invoke();
        WaitForLoad();
    }
    // The best time is kept for each level ID, as plain text in milliseconds; the text is empty
    // while no best has been stored.
    std::string Stored() {
        return Engine::PlayerStore::Active().GetString(RaceResult::BestKey(CurrentLevel()->ID));
    }
};

TEST_F(RaceResultTest, AWinShowsItsTimeAndTheBestWhichIsKeptUnderItsOwnKey) {
    BootShipped();
    Race(60, true);
    ASSERT_TRUE(Shown(Get<MainUI>()->WinUI));
    const std::string first = Result().WinText->text;
    // Position 0 means that the text starts so. 60 frames are 1.0 s, and the open last digit
    // leaves room for the odd frame around the crossing.
    EXPECT_EQ(0u, first.find("Time 1.0")) << first;
    EXPECT_NE(std::string::npos, first.find("rival at ")) << first;
    EXPECT_NE(std::string::npos, first.find("New best time!")) << first;
    const long ms = std::stol(Stored());
    // 40 ms is a little over two frames of 16.7 ms each.
    EXPECT_NEAR(1000, ms, 40) << "milliseconds of game time from the start";
    EXPECT_EQ(std::string::npos, StoredRecord().find("Best")) << "the save record keeps its own format";

    Again();
    Race(120, true);
    const std::string slower = Result().WinText->text;
    EXPECT_EQ(0u, slower.find("Time 2.0")) << slower;
    EXPECT_NE(std::string::npos, slower.find("Best 1.0")) << slower;
    EXPECT_EQ(ms, std::stol(Stored())) << "a slower win keeps the best";
}

TEST_F(RaceResultTest, ALossShowsTheRivalsTimeAndHowFarThePlayerCame) {
    BootShipped();
    Race(90, false);
    ASSERT_TRUE(Shown(Get<MainUI>()->LoseUI));
    const std::string text = Result().LoseText->text;
    EXPECT_EQ(0u, text.find("Rival 1.5")) << text;
    EXPECT_NE(std::string::npos, text.find("you at ")) << text;
    EXPECT_TRUE(Stored().empty()) << "a loss sets no best";

    // With the one frame that Race() runs after the rival's crossing, the player comes in 31
    // frames later: 31 / 60 = 0.517 s, shown as 0.52.
    Frames(30);
    PlayerReachesGoal();  // the cars race on behind the screen
    Frames(1);
    EXPECT_EQ("Rival 1.50 s - you 0.52 s behind", Result().LoseText->text);
    EXPECT_TRUE(Stored().empty()) << "crossing second is no win";
}

TEST_F(RaceResultTest, ALossSaysWhatTheLevelNeedsWhereItSays) {
    struct Case {
        int won;
        const char* hint;
    } cases[] = {{3, "This track needs treads!"},
                 {7, "This track needs a jet and a forward propeller!"},
                 {0, "Try another build!"}};
    for (const Case& c : cases) {
        // Ends the session of the previous case before the next one boots.
        session.reset();
        BootShipped(c.won);
        Race(30, false);
        ASSERT_TRUE(Shown(Get<MainUI>()->LoseUI));
        EXPECT_EQ(c.hint, Result().LoseHint->text) << "level " << c.won + 1;
    }
}

}  // namespace
}  // namespace Fennel::Test
