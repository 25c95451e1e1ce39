#include "game/flow/ProgressBar.h"

#include "engine/render/Screen.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"

#include "tests/support/SceneFixture.h"

#include <vector>

namespace Fennel::Test {
namespace {

using Engine::UiRect;
using Engine::Vec2;

// A 400 x 40 bar in the middle of a 720 x 1280 screen (one canvas unit a pixel):
// the mask stretched over it, the begin and end markers on its left and right
// edges, the cursor starting on the left edge.
class ProgressBarTest : public SceneFixture {
protected:
    ProgressBarTest() {
        Engine::Screen::SetSize(720, 1280);
        Engine::SceneObject& canvas = Make("Canvas");
        canvas.AddComponent<Engine::Canvas>();
        Engine::SceneObject& o = Make("Bar", &canvas.GetTransform());
        o.SetActive(false);  // the bar's creation step runs once its references are set
        UiRect::Of(o).SetSizeDelta({400, 40});
        UiRect& mask = Child(o, "Mask", {0, 0}, {1, 1}, {0, 0});
        UiRect& begin = Child(o, "Begin", {0, 0.5f}, {0, 0.5f}, {0, 0});
        UiRect& end = Child(o, "End", {1, 0.5f}, {1, 0.5f}, {0, 0});
        UiRect& cursor = Child(o, "Cursor", {0, 0.5f}, {0, 0.5f}, {20, 50});
        bar = &o.AddComponent<ProgressBar>();
        bar->rectTranMask = &mask;
        bar->tranCursorBegin = &begin;
        bar->tranCursorEnd = &end;
        bar->tranCursor = &cursor;
        o.SetActive(true);
        Frames(1);
    }
    ~ProgressBarTest() override { Engine::Screen::Reset(); }

    UiRect& Child(Engine::SceneObject& parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 size) {
        UiRect& r = UiRect::Of(Make(name, &parent.GetTransform()));
        r.SetAnchors(anchorMin, anchorMax);
        r.SetSizeDelta(size);
        return r;
    }
    float Inset() { return -bar->rectTranMask->OffsetMax().x; }
    float CursorX() { return bar->tranCursor->GetTransform().Position().x; }
    float BeginX() { return bar->tranCursorBegin->GetTransform().Position().x; }

    ProgressBar* bar = nullptr;
};

TEST_F(ProgressBarTest, CreationMeasuresTheBar) {
    EXPECT_FLOAT_EQ(400.0f, bar->distCursor);
    EXPECT_FLOAT_EQ(400.0f, bar->widthMask);
    EXPECT_FLOAT_EQ(400.0f, bar->preProgress) << "a first timed set starts from an empty bar";
    EXPECT_FLOAT_EQ(BeginX(), bar->cursorPos.x);
}

TEST_F(ProgressBarTest, SetInsetsTheMaskAndPlacesTheCursor) {
    struct Case {
        float value, inset, cursorFromBegin;
    };
    const Case cases[] = {{0, 400, 0}, {1, 0, 400}, {0.25f, 300, 100}, {1.5f, -200, 600}};  // not clamped
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        bar->Set(c.value);
        EXPECT_EQ(c.value, bar->rate);
        EXPECT_FLOAT_EQ(c.inset, Inset());
        EXPECT_EQ(Vec2(0, 0), bar->rectTranMask->OffsetMin());
        EXPECT_FLOAT_EQ(0.0f, bar->rectTranMask->OffsetMax().y);
        EXPECT_FLOAT_EQ(BeginX() + c.cursorFromBegin, CursorX());
        EXPECT_FLOAT_EQ(CursorX(), bar->cursorPos.x);
    }
    EXPECT_FLOAT_EQ(400.0f, bar->preProgress) << "plain sets leave it";
}

TEST_F(ProgressBarTest, ScalableFloatLerpStepsWithScaledFrameTime) {
    struct Case {
        const char* name;
        float duration, timeScale;
        std::vector<std::vector<float>> perFrame;  // the values of the starting frame, then of each later one
    };
    const float f = 1.0f / 60.0f;
    const Case cases[] = {
        {"shorter than a frame", 0.01f, 1.0f, {{f / 0.01f, 1.0f}}},
        {"three frames", 0.04f, 1.0f, {{f / 0.04f}, {2 * f / 0.04f}, {3 * f / 0.04f, 1.0f}}},
        {"half speed", 0.02f, 0.5f, {{0.5f * f / 0.02f}, {f / 0.02f}, {1.5f * f / 0.02f, 1.0f}}},
        {"no duration while paused", 0.0f, 0.0f, {{1.0f, 1.0f}}},  // over at once, not 0 / 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Time::SetScale(c.timeScale);
        Frames(1);
        std::vector<std::vector<float>> seen(1);
        auto record = [&seen](float t) { seen.back().push_back(t); };
        Engine::RoutineHandle h = bar->StartRoutine(bar->ScalableFloatLerp(c.duration, record));
        while (scene.Routines().IsRunning(h) && seen.size() < 10) {
            seen.emplace_back();
            Frames(1);
        }
        ASSERT_EQ(c.perFrame.size(), seen.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            ASSERT_EQ(c.perFrame[i].size(), seen[i].size()) << "frame " << i;
            for (size_t j = 0; j < seen[i].size(); ++j)
                EXPECT_NEAR(c.perFrame[i][j], seen[i][j], 1e-4f);
        }
    }
    Engine::Time::SetScale(1.0f);
}

TEST_F(ProgressBarTest, ATimedSetStartsFromTheLastTimedSetNotFromPlainSets) {
    auto settle = [&] { Frames(10); };
    bar->Set(0.5f, 0.05f);
    EXPECT_NEAR(400.0f - 200.0f / 3.0f, Inset(), 1e-3f) << "a third of the way from an empty bar";
    float firstCursor = CursorX();
    EXPECT_GT(firstCursor, BeginX());
    settle();
    EXPECT_FLOAT_EQ(200.0f, Inset());
    EXPECT_FLOAT_EQ(BeginX() + 200.0f, CursorX());
    EXPECT_FLOAT_EQ(200.0f, bar->preProgress);

    bar->Set(0.9f);
    EXPECT_FLOAT_EQ(40.0f, Inset());
    bar->Set(0.0f, 0.05f);
    EXPECT_NEAR(200.0f + 200.0f / 3.0f, Inset(), 1e-3f) << "from the timed set's 200, not the plain set's 40";
    // The cursor eases in from where it stands: the plain set put it at 360.
    EXPECT_NEAR(BeginX() + 360.0f * 2.0f / 3.0f, CursorX(), 1e-3f);
    settle();
    EXPECT_FLOAT_EQ(400.0f, Inset());
    EXPECT_FLOAT_EQ(BeginX(), CursorX());
    EXPECT_FLOAT_EQ(400.0f, bar->preProgress);
}

TEST_F(ProgressBarTest, ATimedSetOfNoDurationWhilePausedLandsOnItsValue) {
    // The cursor eases from its own last place, so one bad step would lose it for good.
    Engine::Time::SetScale(0.0f);
    Frames(1);
    bar->Set(0.5f, 0.0f);
    Frames(3);
    EXPECT_FLOAT_EQ(200.0f, Inset());
    EXPECT_FLOAT_EQ(BeginX() + 200.0f, CursorX());
    Engine::Time::SetScale(1.0f);
    bar->Set(0.25f, 0.05f);
    Frames(10);
    EXPECT_FLOAT_EQ(300.0f, Inset());
    EXPECT_FLOAT_EQ(BeginX() + 100.0f, CursorX());
}

TEST_F(ProgressBarTest, ATimedSetEndingDuringAnotherMovesTheOthersStart) {
    bar->Set(0.5f, 0.02f);  // two frames
    bar->Set(0.25f, 0.1f);  // six frames, from the empty bar; both now aim at 0.25
    EXPECT_NEAR(400.0f - 100.0f / 6.0f, Inset(), 1e-3f);
    Frames(1);  // the first ends on 0.25 and records its inset, 300, as the start
    EXPECT_FLOAT_EQ(300.0f, bar->preProgress);
    EXPECT_FLOAT_EQ(300.0f, Inset()) << "the second goes on from 300 to 300, not from 400";
    Frames(10);
    EXPECT_FLOAT_EQ(300.0f, Inset());
    EXPECT_FLOAT_EQ(BeginX() + 100.0f, CursorX());
}

}  // namespace
}  // namespace Fennel::Test
