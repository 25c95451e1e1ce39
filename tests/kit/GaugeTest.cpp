/*
 * Drives two gauges frame by frame and checks what ends up on screen. The bar gauge shows progress
 * as the right inset of a mask, 400 for empty and 0 for full, and moves a cursor between two
 * markers. The end of an animated set records its inset in preProgress, where the next animation
 * starts. The image gauge writes its percent as a threshold into its own copy of a material.
 * Routines take their first step inside StartRoutine, so some values are checked before a frame
 * has run.
 */
#include "kit/ui/BarGauge.h"
#include "kit/ui/ImageGauge.h"

#include "engine/ui/UiMaterial.h"
#include "engine/ui/UiRectMask.h"
#include "engine/ui/UiText.h"

#include "tests/engine/ui/UiFixture.h"

namespace Fennel::Test {
namespace {

using CommonFennelHC::UI::BarGauge;
using CommonFennelHC::UI::ImageGauge;
using Engine::Vec2;

// A bar 400 wide at the screen's centre: a stretched mask with the fill, a
// cursor and markers at both ends.
class BarGaugeTest : public UiFixture {
protected:
    BarGaugeTest() {
        Engine::SceneObject& bar = MakeImage("bar", canvas.Object(), Vec2(0, 0), Vec2(400, 40)).Object();
        Engine::SceneObject& mask = Make("mask", &bar.GetTransform());
        mask.AddComponent<Engine::UiRect>().Stretch();
        mask.AddComponent<Engine::UiRectMask>();
        gauge.imageProgress = &MakeImage("fill", mask, Vec2(0, 0), Vec2(400, 40));
        gauge.rectTranMask = mask.GetComponent<Engine::UiRect>();
        gauge.tranCursorBegin = &MakeImage("begin", bar, Vec2(-200, 0), Vec2(4, 4)).Rect();
        gauge.tranCursorEnd = &MakeImage("end", bar, Vec2(200, 0), Vec2(4, 4)).Rect();
        gauge.tranCursor = &MakeImage("cursor", bar, Vec2(-200, 0), Vec2(20, 60)).Rect();
        Run(1);  // measures before the first frame
    }
    // The mask is stretched over the bar, so pulling its right edge in makes OffsetMax().x
    // negative; the sign is flipped to give a positive inset. At 0.25 the inset is 400 * (1 -
    // 0.25) = 300.
    float RightInset() { return -gauge.rectTranMask->OffsetMax().x; }
    // World position: the bar's centre is at x 360, so the markers at -200 and 200 stand at 160
    // and 560.
    float CursorX() { return gauge.tranCursor->GetTransform().Position().x; }

    Engine::Canvas& canvas = MakeCanvas("canvas");
    BarGauge& gauge = Make("gauge").AddComponent<BarGauge>();
};

TEST_F(BarGaugeTest, MeasuresOnceAndSetsMaskAndCursorAtOnce) {
    EXPECT_FLOAT_EQ(400.0f, gauge.widthMask);
    EXPECT_FLOAT_EQ(400.0f, gauge.distCursor);
    EXPECT_FLOAT_EQ(400.0f, gauge.preProgress) << "the first animation starts from an empty bar";
    gauge.Set(1.0f);
    EXPECT_FLOAT_EQ(0.0f, RightInset());
    EXPECT_FLOAT_EQ(gauge.tranCursorEnd->GetTransform().Position().x, CursorX());
    gauge.Set(0.25f);
    EXPECT_FLOAT_EQ(300.0f, RightInset());
    EXPECT_FLOAT_EQ(160.0f + 100.0f, CursorX());
    EXPECT_FLOAT_EQ(400.0f, gauge.preProgress) << "an immediate set is no animation's start";
}

TEST_F(BarGaugeTest, AnAnimatedSetStartsFromTheLastAnimatedOneAndEndsOnTheValue) {
    gauge.Set(0.25f);
    // 0.1 s is six frames of 1/60 s. The start is the 400 still in preProgress, which the
    // immediate set above did not change, so the first step gives 400 - 200 / 6 = 366.67.
    Engine::RoutineHandle h = gauge.StartRoutine(gauge.Set(0.5f, 0.1f));
    EXPECT_NEAR(400.0f + (200.0f - 400.0f) / 6.0f, RightInset(), 0.01f)
        << "from empty, not from the 300 just set";
    Run(6);
    EXPECT_FALSE(gauge.GetScene().Routines().IsRunning(h));
    EXPECT_FLOAT_EQ(200.0f, RightInset());
    EXPECT_FLOAT_EQ(360.0f, CursorX());
    EXPECT_FLOAT_EQ(200.0f, gauge.preProgress);

    gauge.StartRoutine(gauge.Set(1.0f, 0.1f));
    EXPECT_NEAR(200.0f - 200.0f / 6.0f, RightInset(), 0.01f);
    Run(7);
    EXPECT_FLOAT_EQ(0.0f, RightInset());
    EXPECT_FLOAT_EQ(560.0f, CursorX());
}

TEST_F(BarGaugeTest, TheProgressFeedCanPassOneBeforeItsFinalOne) {
    std::vector<float> fed;
    // Each step adds 1/60 s, or 0.41667 of 0.04 s, so the third passes the end at 1.25. The
    // closing 1 then brings the target back to its exact value.
    gauge.StartRoutine(BarGauge::ScalableFloatLerp(0.04f, [&](float t) { fed.push_back(t); }));
    Run(4);
    ASSERT_EQ(4u, fed.size());
    EXPECT_NEAR(0.41667f, fed[0], 1e-4f);
    EXPECT_NEAR(0.83333f, fed[1], 1e-4f);
    EXPECT_NEAR(1.25f, fed[2], 1e-4f);
    EXPECT_EQ(1.0f, fed[3]);
}

TEST_F(BarGaugeTest, AFeedOfNoDurationWhilePausedIsOverAtOnce) {
    Engine::Time::SetScale(0.0f);
    Run(1);
    std::vector<float> fed;
    // Both values arrive inside StartRoutine, the step's and the closing one, so the routine needs
    // no further frame to end.
    Engine::RoutineHandle h =
        gauge.StartRoutine(BarGauge::ScalableFloatLerp(0.0f, [&](float t) { fed.push_back(t); }));
    EXPECT_EQ((std::vector<float>{1.0f, 1.0f}), fed) << "not 0 / 0";
    EXPECT_FALSE(gauge.GetScene().Routines().IsRunning(h));

    // The cursor eases from its own last place, so one bad step would lose it for good.
    gauge.StartRoutine(gauge.Set(0.5f, 0.0f));
    Run(3);
    Engine::Time::SetScale(1.0f);
    EXPECT_FLOAT_EQ(200.0f, RightInset());
    EXPECT_FLOAT_EQ(360.0f, CursorX());
    gauge.StartRoutine(gauge.Set(1.0f, 0.05f));
    Run(10);
    EXPECT_FLOAT_EQ(0.0f, RightInset());
    EXPECT_FLOAT_EQ(560.0f, CursorX());
}

TEST_F(BarGaugeTest, AnAnimatedSetEndingDuringAnotherMovesTheOthersStart) {
    // Its first step covers (1/60) / 0.02 = 0.833 of the way from 400 to 200, an inset of 233.33.
    // The second routine's first step then overwrites that with 383.33.
    gauge.StartRoutine(gauge.Set(0.5f, 0.02f));  // two frames
    gauge.StartRoutine(gauge.Set(0.25f, 0.1f));  // six frames, from empty; both now aim at 0.25
    EXPECT_NEAR(400.0f - 100.0f / 6.0f, RightInset(), 1e-3f);
    Run(1);  // the first ends on 0.25 and records its inset, 300, as the start
    // The start is a field of the gauge, not a copy per animation, so the end of one changes where
    // the other interpolates from.
    EXPECT_FLOAT_EQ(300.0f, gauge.preProgress);
    EXPECT_FLOAT_EQ(300.0f, RightInset()) << "the second goes on from 300 to 300, not from 400";
    Run(10);
    EXPECT_FLOAT_EQ(300.0f, RightInset());
    EXPECT_FLOAT_EQ(260.0f, CursorX());
}

class ImageGaugeTest : public UiFixture {
protected:
    // The shared material has to be on the image before Init, which replaces it with the gauge's
    // own copy. It may be null: Init still leaves a material to write to.
    ImageGauge& MakeGauge(const std::string& name, std::shared_ptr<Engine::UiMaterial> shared) {
        Engine::SceneObject& o = Make(name);
        o.AddComponent<Engine::UiRect>().SetSizeDelta(Vec2(200, 100));
        auto& image = o.AddComponent<Engine::UiImage>();
        image.material = std::move(shared);
        Engine::SceneObject& label = Make(name + " label", &o.GetTransform());
        auto& gauge = o.AddComponent<ImageGauge>();
        gauge.image = &image;
        gauge.text = &label.AddComponent<Engine::UiText>();
        gauge.Init();
        return gauge;
    }
    float Threshold(const ImageGauge& g) { return g.copiedMat->GetFloat(g.shaderPropId, -1.0f); }
    // Width of what the image draws.
    float DrawnWidth(ImageGauge& g) {
        // Draws into a local batch and measures from vertex 0 to vertex 2, which lie on opposite
        // sides of the image. An empty batch counts as width 0.
        Engine::OverlayBatch batch;
        Engine::UiDrawContext context{batch, {}, 1.0f, Engine::Rgba{}};
        g.image->Draw(context);
        if (batch.Vertices().empty()) return 0.0f;
        return batch.Vertices()[2].position.x - batch.Vertices()[0].position.x;
    }

    std::shared_ptr<Engine::UiMaterial> shared = std::make_shared<Engine::UiMaterial>();
};

TEST_F(ImageGaugeTest, SetClampsToAPercentAndFillsThatPartOfTheImage) {
    ImageGauge& gauge = MakeGauge("gauge", shared);
    ImageGauge& other = MakeGauge("other", shared);
    EXPECT_NE(gauge.copiedMat, other.copiedMat) << "each gauge draws with its own copy";
    EXPECT_EQ(gauge.copiedMat, gauge.image->material);

    struct Case {
        int percent;
        const char* text;
        float threshold;
    };
    for (const Case& c : {Case{150, "100%", 1.0f}, Case{-5, "0%", 0.0f}, Case{42, "42%", 0.42f}}) {
        gauge.Set(c.percent);
        EXPECT_EQ(c.text, gauge.text->GetText());
        EXPECT_FLOAT_EQ(c.threshold, Threshold(gauge)) << c.percent;
        EXPECT_NEAR(200.0f * c.threshold, DrawnWidth(gauge), 1e-3f) << c.percent;
    }
    // -1 is the fallback for a threshold that was never written. The other gauge would read 0.42
    // here if both wrote into the shared material.
    EXPECT_EQ(-1.0f, Threshold(other));
    EXPECT_FLOAT_EQ(200.0f, DrawnWidth(other)) << "no threshold: the whole image";
}

TEST_F(ImageGaugeTest, CountingUpShowsEachPercentOneTickApartAndEndsWithTheTarget) {
    ImageGauge& gauge = MakeGauge("gauge", nullptr);
    std::vector<std::string> shown;
    Engine::RoutineHandle h = gauge.StartRoutine(gauge.CorSetWithAnimation(40, 43));
    shown.push_back(gauge.text->GetText());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(scene.Routines().IsRunning(h));
        // Each frame lasts one full tick. Counting from 40 to 43 shows 41 inside StartRoutine, 42
        // and 43 after one tick each, then 43 again as the closing set once the last wait is over.
        Frames(1, ImageGauge::CountTick);
        shown.push_back(gauge.text->GetText());
    }
    EXPECT_EQ((std::vector<std::string>{"41%", "42%", "43%", "43%"}), shown);
    EXPECT_FALSE(scene.Routines().IsRunning(h));
    EXPECT_FLOAT_EQ(0.43f, Threshold(gauge));

    h = gauge.StartRoutine(gauge.CorSetWithAnimation(50, 20));
    EXPECT_FALSE(scene.Routines().IsRunning(h)) << "a lower target is set at once";
    EXPECT_EQ("20%", gauge.text->GetText());
}

}  // namespace
}  // namespace Fennel::Test
