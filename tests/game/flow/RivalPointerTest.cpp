// The pointer toward a rival out of sight, on the shipped game.
#include "game/flow/RivalPointer.h"

#include "core/Level.h"
#include "core/PlayerCamera.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"

#include "tests/game/flow/FlowFixture.h"

namespace Fennel::Test {
namespace {

using RivalPointerTest = FlowFixture;

// The rival is moved by hand, and one frame after each move lets the pointer follow before it is
// checked.
TEST_F(RivalPointerTest, ARivalOutOfSightIsPointedAtFromTheEdgeOfTheView) {
    BootShipped();
    RivalPointer& pointer = *session->GetScene().FindObjectOfType<RivalPointer>(true);
    Events().OnStartButtonClicked.Invoke();
    Frames(2);
    EXPECT_FALSE(pointer.Tag->IsActiveInHierarchy()) << "both cars in sight at the start";

    Engine::Transform& rival = NpcCar()->GetTransform();
    const Engine::Vec3 start = rival.Position();
    // Straight ahead along the track, so that distance alone takes the rival out of sight.
    rival.SetPosition(start + CurrentLevel()->Forward() * 400.0f);
    Frames(1);
    ASSERT_TRUE(pointer.Tag->IsActiveInHierarchy()) << "far ahead, out of sight";
    Engine::Camera* camera = nullptr;
    for (PlayerCamera* pc : Singleton::Entities().GetComponents<PlayerCamera>())
        camera = pc->Camera.Get();
    // The rectangle holds x, y, width and height, so view.z is the width and view.w the height.
    const Engine::Vec4 view = camera->PixelRect();
    const Engine::Vec2 at = Engine::UiRect::Of(*pointer.Tag).ScreenBox().Centre();
    // The tag's centre keeps Margin pixels from the edge it points to, to within one pixel; either
    // side will do here, and the label must match the side taken.
    const bool left = std::abs(at.x - (view.x + pointer.Margin)) < 1.0f;
    const bool right = std::abs(at.x - (view.x + view.z - pointer.Margin)) < 1.0f;
    EXPECT_TRUE(left || right) << "at an edge of the view, x " << at.x;
    EXPECT_EQ(right ? "RIVAL >" : "< RIVAL", pointer.Label->text);
    EXPECT_TRUE(at.y >= view.y && at.y <= view.y + view.w) << "inside the view";
    // Screen y grows upward, so a larger y is higher: the tag must lie between half the height and
    // 150 pixels below the top.
    EXPECT_GT(at.y, view.y + view.w * 0.5f) << "above the build panel, which covers the lower half";
    EXPECT_LT(at.y, view.y + view.w - 150.0f) << "below the race header";

    // Under the build panel the rival is out of sight too.
    const Engine::Vec3 under = camera->RayFromScreen({view.x + view.z * 0.5f, view.w * 0.2f}).origin;
    const Engine::Vec3 down = camera->RayFromScreen({view.x + view.z * 0.5f, view.w * 0.2f}).direction;
    // 12 units along the ray through a point at mid-width and a fifth of the height: in front of
    // the camera, yet behind the panel.
    rival.SetPosition(under + down * 12.0f);
    Frames(1);
    EXPECT_TRUE(pointer.Tag->IsActiveInHierarchy()) << "hidden by the panel";

    rival.SetPosition(start);
    Frames(1);
    EXPECT_FALSE(pointer.Tag->IsActiveInHierarchy()) << "back in sight";
}

}  // namespace
}  // namespace Fennel::Test
