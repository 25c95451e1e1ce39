// The reminder that blocks can still be added during the race, on the shipped game.
#include "game/flow/RaceHint.h"

#include "tests/game/flow/FlowFixture.h"

#include <string>

namespace Fennel::Test {
namespace {

// Each test boots its own session, and Hint() looks the object up on each call.
class RaceHintTest : public FlowFixture {
protected:
    Engine::SceneObject& Hint() { return *session->GetScene().FindObjectOfType<RaceHint>(true)->Hint; }
};

TEST_F(RaceHintTest, TheFirstRacesSayForAFewSecondsThatBlocksCanStillBeAdded) {
    BootShipped(1);
    EXPECT_FALSE(Hint().IsActiveInHierarchy()) << "not while building";
    Events().OnStartButtonClicked.Invoke();
    EXPECT_TRUE(Hint().IsActiveInHierarchy());
    // At 60 frames a second, 200 frames are 3.33 s, still short of 4 s; the 60 frames below bring
    // the total to 260, or 4.33 s, just past it.
    Frames(200);
    EXPECT_TRUE(Hint().IsActiveInHierarchy()) << "3.3 s in";
    Frames(60);
    EXPECT_FALSE(Hint().IsActiveInHierarchy()) << "gone after 4 s";
}

TEST_F(RaceHintTest, LaterRacesGoWithoutIt) {
    // Three levels already won, against one in the test above.
    BootShipped(3);
    Events().OnStartButtonClicked.Invoke();
    Frames(1);
    EXPECT_FALSE(Hint().IsActiveInHierarchy());
}

}  // namespace
}  // namespace Fennel::Test
