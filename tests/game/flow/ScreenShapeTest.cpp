// Every screen of the shipped game on phone, tablet, square and landscape
// shapes: each button shown lies on the screen, is big enough for a thumb and
// answers a real tap in its middle; the stock lies on the screen; on landscape
// screens the 3D view sits beside the build panel while the panel is up.
#include "core/MainUI.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiButton.h"
#include "game/data/GameScreens.h"
#include "game/flow/PauseMenu.h"

#include "tests/game/flow/FlowFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Fennel::Test {
namespace {

struct Shape {
    int width, height;
};
constexpr Shape kShapes[] = {{720, 1280}, {1080, 2400}, {1280, 720}, {1920, 1080}, {1024, 1024}};

class ShapeFixture : public FlowFixture {
protected:
    PauseMenu& Menu() { return *session->GetScene().FindObjectOfType<PauseMenu>(true); }
};

class ScreenShapeTest : public ShapeFixture, public ::testing::WithParamInterface<Shape> {
protected:
    ScreenShapeTest() { Engine::Screen::SetSize(GetParam().width, GetParam().height); }

    // A density-independent pixel: a phone's short side is about 360 of them.
    float Dp() const { return float(std::min(GetParam().width, GetParam().height)) / 360.0f; }

    // Every button shown now: on the screen and at least 44 dp each way.
    void ExpectButtonsFit(const std::string& screen) {
        SCOPED_TRACE(screen);
        std::vector<Engine::UiButton*> buttons;
        session->GetScene().FindObjectsOfType(buttons);
        int shown = 0;
        for (Engine::UiButton* button : buttons) {
            if (!button->Object().IsActiveInHierarchy()) continue;
            ++shown;
            const Engine::UiBox box = Engine::UiRect::Of(button->Object()).ScreenBox();
            const std::string name = button->Object().Name();
            EXPECT_GE(box.min.x, -0.5f) << name;
            EXPECT_GE(box.min.y, -0.5f) << name;
            EXPECT_LE(box.max.x, GetParam().width + 0.5f) << name;
            EXPECT_LE(box.max.y, GetParam().height + 0.5f) << name;
            EXPECT_GE(box.Width(), 44.0f * Dp()) << name;
            EXPECT_GE(box.Height(), 44.0f * Dp()) << name;
        }
        EXPECT_GT(shown, 0);
    }
    void TapButton(const Engine::Ref<Engine::UiButton>& button) {
        ASSERT_TRUE(button && button->Object().IsActiveInHierarchy());
        Tap(Engine::UiRect::Of(button->Object()));
    }
    bool Landscape() const { return GetParam().width * 10 >= GetParam().height * 14; }
    // The player's 3D view as "x y width height" in pixels.
    std::string ViewRect() {
        const Engine::Vec4 r = GameScreens::PlayerView()->PixelRect();
        return Rect(r.x, r.y, r.z, r.w);
    }
    static std::string Rect(float x, float y, float w, float h) {
        return std::to_string(int(x)) + " " + std::to_string(int(y)) + " " + std::to_string(int(w)) + " " +
               std::to_string(int(h));
    }
};

TEST_P(ScreenShapeTest, EveryButtonIsOnScreenBigEnoughAndAnswersATap) {
    BootShipped();
    MainUI& ui = *Get<MainUI>();
    ExpectButtonsFit("build");
    for (Block2D* block : Stock()) {
        const Engine::Vec3 at = ScreenOf(block->GetTransform().Position());
        EXPECT_TRUE(at.x > 0 && at.x < GetParam().width && at.y > 0 && at.y < GetParam().height)
            << "a stock block at " << at.x << ", " << at.y;
    }
    const float w = float(GetParam().width), h = float(GetParam().height);
    EXPECT_EQ(Landscape() ? Rect(0, 0, w / 2, h) : Rect(0, 0, w, h), ViewRect())
        << "the 3D view beside the build panel on landscape screens";

    TapButton(Menu().PauseButton);
    ASSERT_TRUE(Menu().Paused());
    ExpectButtonsFit("pause");
    TapButton(Menu().SettingsButton);
    ExpectButtonsFit("settings");
    TapButton(Menu().ResetButton);
    ExpectButtonsFit("confirm");
    TapButton(Menu().ConfirmNo);
    TapButton(Menu().BackButton);
    TapButton(Menu().ResumeButton);
    ASSERT_FALSE(Menu().Paused());

    TapButton(ui.StartButton);
    ASSERT_TRUE(Shown(ui.RaceUI));
    ExpectButtonsFit("race");
    Frames(30);
    NpcReachesGoal();
    Frames(1);
    ASSERT_TRUE(Shown(ui.LoseUI));
    ExpectButtonsFit("lose");
    EXPECT_EQ(Rect(0, 0, w, h), ViewRect()) << "the whole screen once the panel has gone";
    TapButton(ui.RetryButton);
    WaitForLoad();
    ASSERT_TRUE(Shown(ui.StartUI));

    TapButton(ui.StartButton);
    Frames(30);
    PlayerReachesGoal();
    Frames(1);
    ASSERT_TRUE(Shown(ui.WinUI));
    ExpectButtonsFit("win");
    TapButton(ui.NextButton);
    WaitForLoad();
    EXPECT_TRUE(Shown(ui.StartUI)) << "the next level is up";
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapeTest, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// A phone with a notch at the top and a bar at the bottom: every button stays
// in the part of the screen they leave.
using SafeAreaTest = ShapeFixture;

TEST_F(SafeAreaTest, EveryButtonStaysInsideTheSafeArea) {
    Engine::Screen::SetSize(1080, 2400);
    const Engine::Vec4 safe(0.0f, 60.0f, 1080.0f, 2400.0f - 60.0f - 130.0f);
    Engine::Screen::SetSafeArea(safe);
    BootShipped();
    auto expectInside = [&](const char* screen) {
        SCOPED_TRACE(screen);
        std::vector<Engine::UiButton*> buttons;
        session->GetScene().FindObjectsOfType(buttons);
        for (Engine::UiButton* button : buttons) {
            if (!button->Object().IsActiveInHierarchy()) continue;
            const Engine::UiBox box = Engine::UiRect::Of(button->Object()).ScreenBox();
            EXPECT_GE(box.min.y, safe.y - 0.5f) << button->Object().Name();
            EXPECT_LE(box.max.y, safe.y + safe.w + 0.5f) << button->Object().Name();
        }
    };
    expectInside("build");
    Tap(Engine::UiRect::Of(Menu().PauseButton->Object()));
    ASSERT_TRUE(Menu().Paused()) << "the pause button answers a tap under the notch's edge";
    expectInside("pause");
    Tap(Engine::UiRect::Of(Menu().ResumeButton->Object()));
    Tap(Engine::UiRect::Of(Get<MainUI>()->StartButton->Object()));
    expectInside("race");
    PlayerReachesGoal();
    Frames(1);
    expectInside("win");
}

}  // namespace
}  // namespace Fennel::Test
