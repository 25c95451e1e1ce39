/*
 * Checks how pushed events turn into the per-frame state that game code reads. Events come from
 * direct Push calls or from a ScriptedInput, which feeds those due in a given frame. They become
 * visible at the next Input::BeginFrame, so a test pushes first, begins the frame and then reads.
 * Input is used through static functions, so the fixture calls Context::Fresh around each test.
 */
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/util/Context.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace Fennel::Test {
namespace {

using Engine::Input;
using Engine::Key;
using Engine::MouseButton;
using Engine::ScriptedInput;
using Engine::TouchPhase;
using Engine::Vec2;

class InputTest : public ::testing::Test {
protected:
    // Called before and after, so that neither earlier tests nor later ones share keys or touches
    // with this one.
    InputTest() { Engine::Context::Fresh(); }
    ~InputTest() override { Engine::Context::Fresh(); }

    // Feeds frame `frame` of the script and starts it.
    void Frame(const ScriptedInput& script, uint64_t frame) {
        // Feeding has to come first: the events of this frame would otherwise show up one frame
        // late.
        script.Feed(frame);
        Input::BeginFrame();
    }
    // Needs at least one touch, since GetTouch throws std::out_of_range for a missing index.
    TouchPhase Phase0() const { return Input::GetTouch(0).phase; }
};

TEST_F(InputTest, ScriptedDragGoesThroughEveryPhaseAndReportsDeltas) {
    ScriptedInput script;
    script.Press(0, Vec2(10, 10)).Move(1, Vec2(30, 15)).Release(3, Vec2(40, 20));
    Frame(script, 0);
    ASSERT_EQ(1, Input::TouchCount());
    EXPECT_EQ(TouchPhase::Began, Phase0());
    EXPECT_EQ(0, Input::GetTouch(0).fingerId);
    Frame(script, 1);
    EXPECT_EQ(TouchPhase::Moved, Phase0());
    // From (10, 10) to (30, 15) is a delta of (20, 5).
    EXPECT_EQ(Vec2(20, 5), Input::GetTouch(0).deltaPosition);
    // The script has nothing for frame 2, so the finger rests and its delta returns to zero.
    Frame(script, 2);
    EXPECT_EQ(TouchPhase::Stationary, Phase0());
    EXPECT_EQ(Vec2(0, 0), Input::GetTouch(0).deltaPosition);
    Frame(script, 3);
    // A lifted finger stays listed for one more frame, at its release position, so that game code
    // can see the end.
    EXPECT_EQ(TouchPhase::Ended, Phase0());
    EXPECT_EQ(Vec2(40, 20), Input::GetTouch(0).position);
    Frame(script, 4);
    EXPECT_EQ(0, Input::TouchCount());
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

TEST_F(InputTest, PressAndReleaseBetweenTwoFramesAreSeenInTwoFrames) {
    Input::PushTouchDown(7, Vec2(1, 1));
    Input::PushTouchUp(7, Vec2(1, 1));
    Input::PushKey(Key::Space, true);
    Input::PushKey(Key::Space, false);
    // Down and up are both waiting here. The frame takes the down and holds the up back for the
    // next one, or a quick tap would go unnoticed.
    Input::BeginFrame();
    EXPECT_EQ(TouchPhase::Began, Phase0());
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKey(Key::Space));
    Input::BeginFrame();
    EXPECT_EQ(TouchPhase::Ended, Phase0());
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
    EXPECT_FALSE(Input::GetKey(Key::Space));
    Input::BeginFrame();
    EXPECT_EQ(0, Input::TouchCount());
    EXPECT_FALSE(Input::GetKeyUp(Key::Space));
}

TEST_F(InputTest, MouseIsTheFirstFingerAndFingerIdsAreReused) {
    Input::PushMouseButton(MouseButton::Left, true, Vec2(5, 6));
    Input::BeginFrame();
    ASSERT_EQ(1, Input::TouchCount());
    EXPECT_EQ(0, Input::GetTouch(0).fingerId);
    EXPECT_TRUE(Input::GetMouseButtonDown(MouseButton::Left));
    Input::PushTouchDown(1234567890123LL, Vec2(50, 60));  // a device finger while the mouse is down
    Input::PushMouseMove(Vec2(8, 6));
    Input::BeginFrame();
    ASSERT_EQ(2, Input::TouchCount());
    EXPECT_EQ(TouchPhase::Moved, Phase0());
    // The large device id is mapped to the lowest free small id; the mouse holds 0, so this finger
    // gets 1.
    EXPECT_EQ(1, Input::GetTouch(1).fingerId);
    Input::PushMouseButton(MouseButton::Left, false, Vec2(8, 6));
    // The first frame shows the mouse touch as Ended, the second removes it and frees its id.
    Input::BeginFrame();
    Input::BeginFrame();
    ASSERT_EQ(1, Input::TouchCount());
    Input::PushTouchDown(99, Vec2(0, 0));
    Input::BeginFrame();
    EXPECT_NE(nullptr, Input::FindTouch(0)) << "the freed id 0 goes to the next finger";
    // Touches from a device leave the mouse position at its last mouse event.
    EXPECT_EQ(Vec2(8, 6), Input::MousePosition());
}

TEST_F(InputTest, ScriptedKeysAndTapsFollowTheirFrames) {
    ScriptedInput script;
    script.KeyDown(1, Key::Escape).KeyUp(2, Key::Escape).Tap(2, Vec2(3, 3), 1);
    std::vector<bool> held, touched;
    // The last event is in frame 3, the tap's release. Running through frame 4 shows that the
    // ended touch disappears, which makes five entries in each list.
    for (uint64_t f = 0; f <= script.LastFrame() + 1; ++f) {
        Frame(script, f);
        held.push_back(Input::GetKey(Key::Escape));
        touched.push_back(Input::TouchCount() > 0);
    }
    EXPECT_EQ((std::vector<bool>{false, true, false, false, false}), held);
    EXPECT_EQ((std::vector<bool>{false, false, true, true, false}), touched);
}

}  // namespace
}  // namespace Fennel::Test
