// The tag over the player's car on the shipped game.
#include "game/flow/PlayerMarker.h"

#include "core/MainUI.h"
#include "core/PlayerCamera.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiRect.h"

#include "tests/game/flow/FlowFixture.h"

#include <cmath>

namespace Fennel::Test {
namespace {

class PlayerMarkerTest : public FlowFixture {
protected:
    Engine::SceneObject& Tag() { return *session->GetScene().FindObjectOfType<PlayerMarker>(true)->Tag; }
    // Projects the car's position through the first player camera found, dropping the depth. With
    // no camera the result is -1, a point off the screen.
    Engine::Vec2 OnScreen(const Car& car) {
        for (PlayerCamera* pc : Singleton::Entities().GetComponents<PlayerCamera>()) {
            const Engine::Vec3 s = pc->Camera->ProjectToScreen(car.GetTransform().Position());
            return {s.x, s.y};
        }
        return Engine::Vec2(-1.0f);
    }
};

TEST_F(PlayerMarkerTest, TheTagStandsOverThePlayersCarNotTheRivalsAndLeavesWithTheRace) {
    BootShipped();
    ASSERT_TRUE(Tag().IsActiveInHierarchy()) << "on the build screen";
    const Engine::UiBox box = Engine::UiRect::Of(Tag()).ScreenBox();
    const Engine::Vec2 mine = OnScreen(*PlayerCar()), theirs = OnScreen(*NpcCar());
    // The tag's box is narrower than the gap between the cars, so a box that spans the player's x
    // cannot also reach the rival's. Without this the next check could pass for a tag standing
    // over both.
    ASSERT_GT(std::abs(mine.x - theirs.x), box.Width()) << "the cars stand apart on the screen";
    EXPECT_TRUE(box.min.x <= mine.x && mine.x <= box.max.x) << "over the player's car";
    // Screen y grows upwards here, so the lower edge of the box has to clear the car's projected
    // position.
    EXPECT_GT(box.min.y, mine.y) << "above it";

    Events().OnStartButtonClicked.Invoke();
    Frames(30);
    EXPECT_TRUE(Tag().IsActiveInHierarchy()) << "in the race";
    NpcReachesGoal();
    Frames(2);
    ASSERT_TRUE(Shown(Get<MainUI>()->LoseUI));
    EXPECT_FALSE(Tag().IsActiveInHierarchy()) << "not over the lose screen";
}

}  // namespace
}  // namespace Fennel::Test
