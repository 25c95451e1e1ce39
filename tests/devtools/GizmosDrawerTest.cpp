/*
 * Checks the drawer that queues debug shapes and turns them into line segments, and the key that
 * switches debug drawing. A draw call puts a record in the queue of a drawer object, made on
 * demand in the scene. A debug pass then collects segments from the scene and drops records whose
 * time is up. Debug drawing is a global switch, so the fixture turns it on for each test and off
 * again afterwards.
 */
#include "devtools/DebugDrawToggle.h"
#include "devtools/GizmosDrawer.h"

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/DebugDraw.h"
#include "engine/runtime/FrameDriver.h"

#include "tests/support/SceneFixture.h"

#include <functional>

namespace Fennel::Test {
namespace {

using Engine::DebugDraw;
using Engine::Rgba;
using Engine::Vec3;
using Util::DrawShape;
using Util::GizmosDrawer;

class GizmosDrawerTest : public SceneFixture {
protected:
    GizmosDrawerTest() { DebugDraw::SetEnabled(true); }
    ~GizmosDrawerTest() override {
        DebugDraw::SetEnabled(false);
        DebugDraw::Clear();
    }
    // One debug pass as the renderer runs it; the number of line segments drawn.
    size_t DebugPass() {
        // Segments pile up across passes unless cleared, and the count returned would then include
        // earlier ones.
        DebugDraw::Clear();
        DebugDraw::CollectFromScene(scene);
        return DebugDraw::Segments().size();
    }
    std::vector<Util::DrawData>& Queue() { return GizmosDrawer::Instance().queue; }

    const Rgba red{1, 0, 0, 1};
};

TEST_F(GizmosDrawerTest, WithDebugDrawingOffNothingIsQueuedOrMade) {
    // The switch is tested before the drawer is looked up, so a call with drawing off leaves no
    // object in the scene, even with a duration of 5 seconds.
    DebugDraw::SetEnabled(false);
    GizmosDrawer::DrawWireCube(Vec3(0), Vec3(1), red, 5.0f);
    GizmosDrawer::DrawSphere(Vec3(0), 1.0f, red);
    EXPECT_EQ(nullptr, GizmosDrawer::Existing());
    EXPECT_EQ(nullptr, scene.FindObject("GizmosDrawer"));
}

TEST_F(GizmosDrawerTest, AZeroDurationShapeIsDrawnOnceThenDropped) {
    GizmosDrawer::DrawWireCube(Vec3(1, 2, 3), Vec3(2), red, 0.0f);
    ASSERT_NE(nullptr, scene.FindObject("GizmosDrawer"));
    EXPECT_EQ(1u, Queue().size());
    EXPECT_EQ(12u, DebugPass()) << "a wire box's twelve edges";
    EXPECT_TRUE(Queue().empty());
    EXPECT_EQ(0u, DebugPass());
}

TEST_F(GizmosDrawerTest, AShapeStaysForItsDurationOfFrameTime) {
    // Before the first frame there is no frame time, so the duration would not run down as
    // expected.
    Frames(1);  // a frame time to count down by
    GizmosDrawer::DrawWireSphere(Vec3(0), 1.0f, red, 1.0f);
    int passes = 0;
    // The cap of 200 ends the loop if the shape never expires, so the test fails instead of
    // hanging.
    while (DebugPass() > 0 && passes < 200) {
        ++passes;
        Frames(1);
    }
    EXPECT_NEAR(60, passes, 1) << "about one second at 60 frames per second";
}

TEST_F(GizmosDrawerTest, EachOperationWritesItsRecordAndDrawsItsShape) {
    const Vec3 start(0, 1, 0), dir(0, 0, 1);
    struct Case {
        const char* what;
        std::function<void()> draw;
        DrawShape shape;
        Vec3 recordStart, recordSize;
        size_t segments;
    };
    const size_t sphere = 72;  // three circles of 24 segments
    // Segment counts add up the parts drawn. A box cast is one line plus 12 box edges, and a
    // capsule cast is four spheres plus one line: 4 * 72 + 1 = 289. Box casts take half extents
    // but record full size, so (0.5, 1, 2) becomes (1, 2, 4). A capsule cast records the midpoint
    // of its two ends, here (0, 1, 0).
    const Case cases[] = {
        {"box cast", [&] { GizmosDrawer::DrawBoxCast(start, dir, Vec3(0.5f, 1, 2), 4, red); },
         DrawShape::BoxCast, start, Vec3(1, 2, 4), 1 + 12},
        {"sphere cast", [&] { GizmosDrawer::DrawSphereCast(start, 0.5f, dir, 4, red); },
         DrawShape::SphereCast, start, Vec3(0), 1 + sphere},
        {"capsule cast", [&] { GizmosDrawer::DrawCapsuleCast(Vec3(0), Vec3(0, 2, 0), 0.5f, dir, 4, red); },
         DrawShape::CapsuleCast, Vec3(0, 1, 0), Vec3(0), 4 * sphere + 1},
        {"cube", [&] { GizmosDrawer::DrawCube(start, Vec3(1), red); }, DrawShape::Cube, start, Vec3(1),
         12 + 12},
        {"wire cube", [&] { GizmosDrawer::DrawWireCube(start, Vec3(1), red); }, DrawShape::WireCube, start,
         Vec3(1), 12},
        {"sphere", [&] { GizmosDrawer::DrawSphere(start, 1, red); }, DrawShape::Sphere, start, Vec3(0),
         2 * sphere},
        {"wire sphere", [&] { GizmosDrawer::DrawWireSphere(start, 1, red); }, DrawShape::WireSphere, start,
         Vec3(0), sphere},
    };
    for (const Case& c : cases) {
        c.draw();
        ASSERT_EQ(1u, Queue().size()) << c.what;
        // Copied, because the pass below removes the record from the queue. That removal also
        // leaves the queue empty for the next case.
        const Util::DrawData d = Queue().front();
        EXPECT_EQ(c.shape, d.shape) << c.what;
        EXPECT_EQ(c.recordStart, d.start) << c.what;
        EXPECT_EQ(c.recordSize, d.size) << c.what;
        EXPECT_EQ(c.segments, DebugPass()) << c.what;
    }
    GizmosDrawer::DrawBoxCast(start, dir, Vec3(0.5f), 4, red);
    DebugPass();
    // The cast line is the first segment. It runs from (0, 1, 0) over 4 units along +z and ends at
    // the box's centre, (0, 1, 4).
    EXPECT_EQ(Vec3(0, 1, 4), DebugDraw::Segments()[0].to) << "the box is drawn where the cast ends";
}

TEST_F(GizmosDrawerTest, ADestroyedDrawerIsReplacedOnTheNextUse) {
    GizmosDrawer::DrawWireCube(Vec3(0), Vec3(1), red);
    Engine::Destroy(GizmosDrawer::Existing()->Object());
    // The drawer goes at the end of the frame, and only then does Existing() return null and the
    // next draw call make a new one.
    Frames(1);
    EXPECT_EQ(nullptr, GizmosDrawer::Existing());
    GizmosDrawer::DrawWireCube(Vec3(0), Vec3(1), red);
    ASSERT_NE(nullptr, GizmosDrawer::Existing());
    EXPECT_EQ(1u, GizmosDrawer::Existing()->queue.size());
}

TEST_F(GizmosDrawerTest, F3SwitchesDebugDrawingInAWindow) {
    DebugDraw::SetEnabled(false);
    Make("toggle").AddComponent<Util::DebugDrawToggle>();
    Engine::FrameDriver driver(loop);
    Engine::ScriptedInput script;
    // The release between the two presses makes the second one a new key press. The first run of
    // two frames takes in the press at 1, the next three frames the press at 4, so drawing goes on
    // and then off.
    script.KeyDown(1, Engine::Key::F3).KeyUp(2, Engine::Key::F3).KeyDown(4, Engine::Key::F3);
    driver.script = &script;
    driver.RunFrames(2);
    EXPECT_TRUE(DebugDraw::Enabled());
    driver.RunFrames(3);
    EXPECT_FALSE(DebugDraw::Enabled());
}

}  // namespace
}  // namespace Fennel::Test
