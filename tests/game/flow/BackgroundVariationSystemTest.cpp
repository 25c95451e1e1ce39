#include "game/flow/BackgroundVariationSystem.h"

#include "core/PlayerCamera.h"

#include "tests/game/flow/FlowFixture.h"

namespace Fennel::Test {
namespace {

using BackgroundVariationSystemTest = FlowFixture;

// The test scene: four colours, each kept for three levels.
TEST_F(BackgroundVariationSystemTest, TheWonLevelCountPicksTheColourInBlocksOfTheInterval) {
    Boot();
    WaitForLoad();
    Main* main = Get<Main>();
    ASSERT_EQ(3, main->BackgroundChangeInterval);
    ASSERT_EQ(4u, main->BackgroundColors.size());
    struct Case {
        int32_t levelNum;
        size_t colour;
    };
    const Case cases[] = {{0, 0}, {2, 0}, {3, 1}, {5, 1}, {6, 2}, {11, 3}, {12, 0}, {14, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelNum);
        Save().LevelNum = c.levelNum;
        Events().OnRetryButtonClicked.Invoke();  // a level load with that count
        WaitForLoad();
        EXPECT_EQ(main->BackgroundColors[c.colour], Get<PlayerCamera>()->Camera->background);
    }
}

}  // namespace
}  // namespace Fennel::Test
