/*
 * Plays scripted fingers and mouse events frame by frame and checks the gestures, touch states and
 * drawn strokes that come out. GestureRecorder overrides the TouchManager's gesture hooks and
 * writes each call with its frame into the fixture's call log, so a test can compare when and how
 * often a gesture came. It hears nothing until BeginCheck(), which the TouchTest constructor
 * calls. Tests that play several cases on one fixture clear the script and count frames from the
 * driver's current one. DrawLineTest adds a camera above the ground, since finger positions become
 * points on that plane.
 */
#include "kit/DrawLine.h"
#include "kit/MultiPlatformTouchUtils.h"
#include "kit/TouchManager.h"

#include "engine/render/Camera.h"
#include "engine/render/LineStrip.h"

#include "tests/engine/ui/UiFixture.h"

namespace Fennel::Test {
namespace {

using CommonFennelHC::MultiPlatformTouchUtils;
using CommonFennelHC::TouchInfo;
using CommonFennelHC::TouchManager;
using Engine::Vec2;
using Engine::Vec3;

// Records every gesture call with the frame it came in.
class GestureRecorder : public TouchManager {
public:
    explicit GestureRecorder(CallLog& log) : log_(log) {}
    void OnOneTouchBegan(Vec3) override { Add("began"); }
    void OnOneTouchMoved(Vec3) override { Add("moved"); }
    void OnOneTouchStayed(Vec3) override { Add("stayed"); }
    void OnOneTouchEnded(Vec3) override { Add("ended"); }
    void OnOneTouchCanceled(Vec3) override { Add("canceled"); }
    void OnDoubleTap(Vec3) override { Add("double"); }
    void OnLongTouchBegin(Vec3) override { Add("long"); }

    // The "@" is part of the search text so that the whole name has to match, and rfind at
    // position 0 looks only at the start of the entry.
    int Count(const std::string& what) const {
        int n = 0;
        for (const std::string& c : log_.calls)
            n += c.rfind(what + "@", 0) == 0 ? 1 : 0;
        return n;
    }
    std::vector<std::string> Only(const std::string& what) const {
        std::vector<std::string> out;
        for (const std::string& c : log_.calls) {
            if (c.rfind(what + "@", 0) == 0) out.push_back(c);
        }
        return out;
    }

private:
    void Add(const std::string& what) {
        // While the hooks run, the counter is already one ahead of the script's frame. Taking 1
        // off makes a tap scripted for frame 15 read "double@15".
        log_.Add(what + "@" + std::to_string(Engine::Time::FrameCount() - 1));
    }
    CallLog& log_;
};

class TouchTest : public UiFixture {
protected:
    TouchTest() {
        driver.script = &script;
        // Static, so a value left behind by an earlier test would still hold here.
        MultiPlatformTouchUtils::isObjCovering = false;
        recorder.BeginCheck();
    }
    // One frame with the left mouse button going down or up (or just moving) first.
    void MouseFrame(std::optional<bool> down, Vec2 at = Vec2(360, 300)) {
        // Asks whether a value is present, not whether it is true: false is a release, and nullopt
        // only moves.
        if (down) {
            Engine::Input::PushMouseButton(Engine::MouseButton::Left, *down, at);
        } else {
            Engine::Input::PushMouseMove(at);
        }
        Run(1);
    }

    GestureRecorder& recorder = Make("gestures").AddComponent<GestureRecorder>(calls);
    const Vec2 at{360, 300};
};

TEST_F(TouchTest, NothingIsSeenUntilCheckingBegins) {
    // The constructor has already begun checking, so this has to undo it first.
    recorder.StopCheck();
    script.Tap(0, at);
    Run(3);
    EXPECT_TRUE(calls.calls.empty());
}

TEST_F(TouchTest, TwoBeginningsWithinTheWindowMakeOneDoubleTap) {
    // 0.25 s apart: a double tap; 0.2 s later a new window opens; 0.1 s later another double tap.
    script.Tap(0, at).Tap(15, at).Tap(27, at).Tap(33, at);
    Run(40);
    // At 60 frames a second, 15 frames are 0.25 s. Frames 15 and 27 are only 0.2 s apart and still
    // make no pair, because the tap that completes a double tap does not open the next window.
    EXPECT_EQ((std::vector<std::string>{"double@15", "double@33"}), recorder.Only("double"));
    EXPECT_EQ(4, recorder.Count("began"));
    EXPECT_EQ(4, recorder.Count("ended"));
}

TEST_F(TouchTest, TapsTooFarApartAreNoDoubleTap) {
    script.Tap(0, at).Tap(18, at);  // 0.3 s: the window has closed
    Run(25);
    EXPECT_EQ(0, recorder.Count("double"));
}

TEST_F(TouchTest, AFingerHeldStillIsALongTouchOnceAMoveOfMoreThanThreePixelsCancelsIt) {
    struct Case {
        const char* what;
        std::vector<std::pair<uint64_t, float>> moves;  // frame, x offset
        int longTouches;
    };
    // The creeping finger ends 8 px from its start but never moves more than 2 px in a frame, so
    // the limit applies to each frame's step and not to the total.
    const Case cases[] = {
        {"still", {}, 1},
        {"creeping 2 px per frame", {{5, 2}, {6, 4}, {7, 6}, {8, 8}}, 1},
        {"one jump of 4 px", {{10, 4}}, 0},
    };
    for (const Case& c : cases) {
        calls.Clear();
        script.Clear();
        // Later cases start wherever the last one stopped, so their script frames are all relative
        // to this.
        const uint64_t start = driver.FrameIndex();
        script.Press(start, at);
        for (auto [frame, dx] : c.moves)
            script.Move(start + frame, at + Vec2(dx, 0));
        script.Release(start + 70, at);
        Run(46);
        EXPECT_EQ(0, recorder.Count("long")) << c.what << ": not before 0.78 s";
        // 46 + 2 = 48 frames, which is 0.8 s at 60 a second.
        Run(2);  // 0.8 s held
        EXPECT_EQ(c.longTouches, recorder.Count("long")) << c.what;
        // Makes 78 frames in all, past the release at 70, so the next case begins with no finger
        // down.
        Run(30);
        EXPECT_EQ(c.longTouches, recorder.Count("long")) << c.what << ": once per touch";
    }
}

TEST_F(TouchTest, PinchStartsFromTheSecondFingersSecondFrame) {
    std::vector<float> pinch;
    script.Press(0, Vec2(300, 600), 0)
        .Press(2, Vec2(400, 600), 1)
        .Move(3, Vec2(420, 600), 1)
        .Move(4, Vec2(450, 600), 1)
        .Move(6, Vec2(280, 600), 0)
        .Release(8, Vec2(450, 600), 1)
        .Release(8, Vec2(280, 600), 0);
    // Plays frames 0 to 7. The fingers are 100 apart when the second lands in frame 2, then 120,
    // 150, 150, 170 and 170, which gives 20, 30, 0, 20 and 0. Frame 2 has no earlier distance to
    // compare with. Finger 0 moving away to the left counts just like finger 1 moving away to the
    // right.
    for (int i = 0; i < 8; ++i) {
        Run(1);
        pinch.push_back(recorder.PinchDelta());
    }
    EXPECT_EQ((std::vector<float>{0, 0, 0, 20, 30, 0, 20, 0}), pinch)
        << "0 with one finger and in the second finger's first frame; then the change of distance";
}

TEST_F(TouchTest, ATouchThatBeginsOnTheUiIsHiddenForItsWholeLife) {
    Engine::Canvas& canvas = MakeCanvas("canvas");
    MakeImage("button", canvas.Object(), Vec2(0, 0), Vec2(200, 200));  // over the screen's centre
    const Vec2 centre(360, 640);
    // The button spans x 260 to 460, so on its way to x 660 the finger is off it well before the
    // release. Where the touch began decides, not where it is now.
    script.Drag(0, centre, centre + Vec2(300, 0), 5);  // slides off the button
    Run(8);
    EXPECT_TRUE(calls.calls.empty());
    // This touch begins at y 300, below the button's lower edge at 540.
    script.Drag(10, at, at + Vec2(50, 0), 2);
    Run(5);
    EXPECT_EQ(1, recorder.Count("began")) << "a touch beside the UI is seen";
    EXPECT_EQ(2, recorder.Count("moved"));
}

TEST_F(TouchTest, TheUiTestAsksAboutTheBeginningFingerNotAboutItsPlaceInTheList) {
    // Finger 0 goes down, finger 1 beside it, finger 0 lifts; the next touch
    // takes finger id 0 again but comes second in the list, where finger 1 is.
    Engine::Canvas& canvas = MakeCanvas("canvas");
    MakeImage("button", canvas.Object(), Vec2(0, 0), Vec2(200, 200));
    const Vec2 onUi(360, 640), beside(360, 200);
    struct Case {
        Vec2 first, second, third;
        TouchInfo thirdSeen;  // what the second place reports as the third touch begins
    };
    // In both cases the second and third touch lie on opposite sides of the button's edge. Asking
    // about finger 1, just because the new touch is second in the list, would flip both answers.
    const Case cases[] = {
        {onUi, beside, onUi, TouchInfo::None},     // begins on the UI: hidden
        {beside, onUi, beside, TouchInfo::Began},  // begins beside it: seen
    };
    for (const Case& c : cases) {
        script.Clear();
        const uint64_t f = driver.FrameIndex();
        script.Press(f, c.first, 0).Press(f + 1, c.second, 1).Release(f + 3, c.first, 0);
        script.Press(f + 5, c.third, 2).Release(f + 8, c.third, 2).Release(f + 8, c.second, 1);
        // Frames f to f + 4: the first finger has lifted and only the second is left. The single
        // frame run after this is the one in which the third goes down.
        Run(5);
        ASSERT_EQ(1, Engine::Input::TouchCount());
        Run(1);
        ASSERT_EQ(2, Engine::Input::TouchCount());
        // Confirms that the new touch really is second in the list with id 0; otherwise the
        // expectation below would not test the mix-up.
        ASSERT_EQ(0, Engine::Input::GetTouch(1).fingerId);
        EXPECT_EQ(c.thirdSeen, recorder.info2);
        // Plays past the releases at f + 8, so the next case starts with no finger down.
        Run(5);
    }
}

TEST_F(TouchTest, TheHeldMouseIsTheFirstFingerAndMovesEveryFrame) {
    MouseFrame(true);
    EXPECT_TRUE(MultiPlatformTouchUtils::IsEditorMouse());
    EXPECT_EQ(TouchInfo::Began, MultiPlatformTouchUtils::GetTouch(0));
    EXPECT_EQ(1, MultiPlatformTouchUtils::touchCount());
    // The position stays the same, yet each of these frames counts as a move.
    for (int i = 0; i < 5; ++i)
        MouseFrame(std::nullopt, at);
    EXPECT_EQ(TouchInfo::Moved, MultiPlatformTouchUtils::GetTouch(0));
    EXPECT_EQ(Vec3(at, 0.0f), MultiPlatformTouchUtils::GetTouchPosition(0));
    MouseFrame(false);
    EXPECT_EQ(TouchInfo::Ended, MultiPlatformTouchUtils::GetTouch(0));
    // The ended state lasts for the release frame only. One frame later the mouse is no touch at
    // all.
    Run(1);
    EXPECT_EQ(0, MultiPlatformTouchUtils::touchCount());
    EXPECT_EQ(TouchInfo::None, MultiPlatformTouchUtils::GetTouch(0));
    EXPECT_EQ(Vec3(0.0f), MultiPlatformTouchUtils::GetTouchPosition(0));

    EXPECT_EQ(1, recorder.Count("began"));
    EXPECT_EQ(5, recorder.Count("moved"));
    EXPECT_EQ(0, recorder.Count("stayed")) << "a held mouse is never stationary";
    EXPECT_EQ(1, recorder.Count("ended"));
}

TEST_F(TouchTest, DeviceFingersWinOverTheMouseAndKeepTheirPhases) {
    script.Press(0, Vec2(100, 100)).Release(4, Vec2(100, 100));
    // The touch begins in frame 0 and rests in frames 1 and 2, hence the two stayed calls below.
    // The release in frame 4 is not reached.
    Run(3);
    EXPECT_FALSE(MultiPlatformTouchUtils::IsEditorMouse());
    EXPECT_EQ(TouchInfo::Stationary, MultiPlatformTouchUtils::GetTouch(0));
    EXPECT_EQ(TouchInfo::None, MultiPlatformTouchUtils::GetTouch(1)) << "past the touch count";
    EXPECT_EQ(Vec3(0.0f), MultiPlatformTouchUtils::GetTouchPosition(1));
    EXPECT_EQ(2, recorder.Count("stayed"));
}

class DrawLineTest : public UiFixture {
protected:
    DrawLineTest() {
        driver.script = &script;
        Engine::SceneObject& cam = Make("camera");
        cam.SetTag("MainCamera");
        // Ten units up and pitched by 90 degrees to look straight down, so that rays through the
        // scripted screen points meet the ground.
        cam.GetTransform().SetPose(Vec3(0, 10, 0), Engine::FromEuler(90, 0, 0));
        cam.AddComponent<Engine::Camera>();
        drawer.lineWidth = 0.2f;
        drawer.lineColor = Engine::Rgba{1, 0, 0, 1};
    }
    CommonFennelHC::DrawLine& drawer = Make("drawer").AddComponent<CommonFennelHC::DrawLine>();
};

TEST_F(DrawLineTest, EachTouchIsAStrokeOfGroundPointsUnderTheFinger) {
    // The first stroke covers 320 px in 4 moves of 80 px each. The second starts in frame 10,
    // after the first has ended.
    script.Drag(0, Vec2(200, 640), Vec2(520, 640), 4).Drag(10, Vec2(360, 400), Vec2(360, 900), 2);
    Run(15);
    ASSERT_EQ(2u, drawer.lineRendererList.size());
    const Engine::LineStrip& first = *drawer.lineRendererList[0];
    ASSERT_EQ(4, first.PositionCount()) << "one point per move";
    for (int i = 0; i < first.PositionCount(); ++i)
        EXPECT_NEAR(0.0f, first.GetPosition(i).y, 1e-4f);
    EXPECT_LT(first.GetPosition(0).x, first.GetPosition(3).x) << "left to right on screen is -x to +x";
    // Equal steps on the screen must give equal steps on the ground, which holds because the
    // camera faces the plane head-on.
    EXPECT_NEAR(
        0.0f,
        first.GetPosition(3).x - first.GetPosition(2).x - (first.GetPosition(1).x - first.GetPosition(0).x),
        1e-3f);
    EXPECT_EQ(Engine::Rgba({1, 0, 0, 1}), first.material.colour);
    EXPECT_EQ(0.2f, first.startWidth);
    EXPECT_EQ(drawer.Object().GetTransform().Child(0), &first.GetTransform());

    const Engine::LineStrip& second = *drawer.lineRendererList[1];
    EXPECT_EQ(2, second.PositionCount());
    // Two and not six: a new stroke starts the list afresh, while the earlier stroke keeps its
    // points in its own strip.
    EXPECT_EQ(2u, drawer.drawLinePosList().size()) << "the current stroke's points";
    EXPECT_EQ(second.GetPosition(1), drawer.drawLinePosList().back());
}

TEST(DrawLinePlaneTest, ARayParallelToOrAwayFromTheGroundMissesIt) {
    CommonFennelHC::DrawLine::Plane ground;
    float enter = 0.0f;
    // From height 5 with a unit direction straight down, the hit lies 5 along the ray.
    EXPECT_TRUE(ground.Raycast({Vec3(0, 5, 0), Vec3(0, -1, 0)}, enter));
    EXPECT_FLOAT_EQ(5.0f, enter);
    // A level ray never changes height, so there is no distance to compute. The rising one below
    // would meet the plane at -5, behind its own start, which does not count as a hit.
    EXPECT_FALSE(ground.Raycast({Vec3(0, 5, 0), Vec3(1, 0, 0)}, enter));
    EXPECT_FALSE(ground.Raycast({Vec3(0, 5, 0), Vec3(0, 1, 0)}, enter));
}

}  // namespace
}  // namespace Fennel::Test
