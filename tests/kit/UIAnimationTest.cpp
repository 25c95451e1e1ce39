/*
 * Plays the UI animation routines on small test elements and compares the scale, alpha or angle
 * they drive with expected values frame by frame. A test builds an element, adds the animation
 * component, may replace its settings, and hands the routine to a helper that steps the scene and
 * collects one sample per step. The first step runs inside the start call, before a frame has
 * passed, so sample 0 belongs to that step and not to the untouched element. Other tests look at
 * when a routine ends: at once, in its second frame, or not at all.
 */
#include "kit/ui_animation/UIAnimFade.h"
#include "kit/ui_animation/UIAnimRotate.h"
#include "kit/ui_animation/UIAnimScale.h"
#include "kit/ui_animation/UIAnimScaleDown.h"
#include "kit/ui_animation/UIAnimScaleIn.h"
#include "kit/ui_animation/UIAnimScaleInOut.h"
#include "kit/ui_animation/UIAnimScaleOut.h"
#include "kit/ui_animation/UIAnimScaleUp.h"
#include "kit/ui_animation/UIAnimScaleUpDown.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiRect.h"

#include "tests/support/SceneFixture.h"

#include <cmath>
#include <functional>

namespace Fennel::Test {
namespace {

using namespace CommonFennelHC::UIAnimation;
using ScaleInfo = UIAnimScale::AnimInfo;

// Bounds one playback, so a routine that never ends gives 401 samples and a failed check instead
// of a hanging test.
constexpr int kFrameLimit = 400;

class UIAnimationTest : public SceneFixture {
protected:
    // The UiRect is needed: a scale animation on an object without one ends at once.
    Engine::SceneObject& Element(float scale = 1.0f) {
        Engine::SceneObject& o = Make("element");
        o.AddComponent<Engine::UiRect>();
        o.GetTransform().SetLocalScale(Engine::Vec3(scale));
        return o;
    }
    // Starts `routine` on `host` and samples after its first step and after every
    // frame up to the one in which it ends (or the limit).
    std::vector<float> Play(Engine::Component& host, Engine::Routine routine,
                            const std::function<float()>& sample) {
        std::vector<float> values;
        Engine::RoutineHandle h = host.StartRoutine(std::move(routine));
        values.push_back(sample());
        // IsRunning is tested before the frame is run, so the frame that ends the routine still
        // gets its sample and the last value is the resting one. A routine that ends within
        // StartRoutine gives exactly one value.
        for (int i = 0; i < kFrameLimit && scene.Routines().IsRunning(h); ++i) {
            Frames(1);
            values.push_back(sample());
        }
        return values;
    }
    std::vector<float> PlayScale(UIAnimBase& anim, Engine::Routine routine) {
        Engine::Transform& t = anim.GetTransform();
        return Play(anim, std::move(routine), [&t] { return t.LocalScale().x; });
    }
    // The sizes are compared first because the loop indexes got by the length of want. A failed
    // ASSERT leaves only this helper, so the calling test goes on with its next case.
    static void ExpectNear(const std::vector<float>& want, const std::vector<float>& got, const char* what) {
        ASSERT_EQ(want.size(), got.size()) << what;
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_NEAR(want[i], got[i], 1e-4f) << what << ", frame " << i + 1;
    }
};

TEST_F(UIAnimationTest, ScaleMovementsFrameByFrame) {
    struct Case {
        const char* what;
        float start;
        ScaleInfo info;
        std::vector<float> frames;
    };
    // Each frame adds delta to the scale and then addDelta to delta; the last frame writes
    // goalScale. From 1 the steps are 0.06, 0.051, 0.042, 0.033, 0.024 and 0.015, which gives
    // 1.225. From 0 the same six steps reach only 0.225 and the seventh frame still writes 1.26,
    // so a run can end without having reached its goal. The start at 2 shows that one step is
    // taken even when the goal is already passed.
    const Case cases[] = {
        {"pop in from 1",
         1.0f,
         {1.26f, 0.06f, -0.009f},
         {1.06f, 1.111f, 1.153f, 1.186f, 1.21f, 1.225f, 1.26f}},
        {"pop in from 0",
         0.0f,
         {1.26f, 0.06f, -0.009f},
         {0.06f, 0.111f, 0.153f, 0.186f, 0.21f, 0.225f, 1.26f}},
        {"pop out from 1.26",
         1.26f,
         {1.0f, -0.004f, -0.01f},
         {1.256f, 1.242f, 1.218f, 1.184f, 1.14f, 1.086f, 1.022f, 0.948f, 1.0f}},
        {"already past the goal", 2.0f, {1.26f, 0.06f, -0.009f}, {2.06f, 1.26f}},
        {"ad button in",
         0.5f,
         {1.26f, 0.09f, -0.0025f},
         {0.59f, 0.6775f, 0.7625f, 0.845f, 0.925f, 1.0025f, 1.0775f, 1.15f, 1.22f, 1.2875f, 1.26f}},
        {"ad button out",
         1.26f,
         {1.0f, -0.01f, -0.0025f},
         {1.25f, 1.2375f, 1.2225f, 1.205f, 1.185f, 1.1625f, 1.1375f, 1.11f, 1.08f, 1.0475f, 1.0125f, 0.975f,
          1.0f}},
    };
    for (const Case& c : cases) {
        auto& anim = Element(c.start).AddComponent<UIAnimScale>();
        anim.SetInfo(c.info);
        ExpectNear(c.frames, PlayScale(anim, anim.Routine()), c.what);
    }
}

TEST_F(UIAnimationTest, SubclassesKeepTheirOwnRecordsAndTwoPhasePopsRunBoth) {
    EXPECT_EQ(1.26f, Element().AddComponent<UIAnimScaleIn>().info().goalScale);
    EXPECT_EQ(1.26f, Element().AddComponent<UIAnimScaleUp>().info().goalScale);
    EXPECT_EQ(-0.004f, Element().AddComponent<UIAnimScaleOut>().info().delta);
    auto& down = Element(1.26f).AddComponent<UIAnimScaleDown>();
    EXPECT_EQ(-0.01f, down.info().addDelta);
    down.SetInfo({0.5f, -0.1f, 0.0f});  // through the virtual setter, into its own record
    EXPECT_EQ(0.5f, down.info().goalScale);
    // With addDelta 0 the step stays at -0.1: eight steps take 1.26 to 0.46, past the goal, and
    // the ninth frame writes 0.5.
    ExpectNear({1.16f, 1.06f, 0.96f, 0.86f, 0.76f, 0.66f, 0.56f, 0.46f, 0.5f},
               PlayScale(down, down.Routine()), "down");

    auto& inOut = Element(0.5f).AddComponent<UIAnimScaleInOut>();
    inOut.SetInfo({1.26f, 0.09f, -0.0025f}, {1.0f, -0.01f, -0.0025f});
    std::vector<float> both = PlayScale(inOut, inOut.Routine());
    ASSERT_EQ(23u, both.size())
        << "ten frames in, the snap frame starts the way out, twelve more and the snap";
    EXPECT_NEAR(1.2875f, both[9], 1e-4f);
    // The 1.26 that ends the way in is never sampled, because the same frame takes the first step
    // out: 1.26 - 0.01 = 1.25. The way out fills indexes 10 to 22.
    EXPECT_NEAR(1.25f, both[10], 1e-4f);
    EXPECT_NEAR(0.975f, both[21], 1e-4f);
    EXPECT_EQ(1.0f, both[22]);

    auto& upDown = Element().AddComponent<UIAnimScaleUpDown>();
    std::vector<float> defaults = PlayScale(upDown, upDown.Routine());
    EXPECT_NEAR(1.225f, defaults[5], 1e-4f);
    EXPECT_EQ(1.0f, defaults.back());
}

TEST_F(UIAnimationTest, FadeStepsFiftyOneFramesThenSetsTheGoalInTheFiftySecond) {
    Engine::SceneObject& o = Element();
    auto& group = o.AddComponent<Engine::CanvasGroup>();
    auto& fade = o.AddComponent<UIAnimFade>();
    fade.canvasGroup = &group;
    std::vector<float> alphas = Play(fade, fade.Routine(), [&] { return group.alpha; });
    ASSERT_EQ(52u, alphas.size());
    // The first step only sets alpha to 0 and each later one adds 0.02, so index 50 is about 1.0.
    // The sums carry rounding, hence the tolerance; the last sample must equal the goal exactly.
    for (size_t i = 0; i < 51; ++i)
        EXPECT_NEAR(0.02f * static_cast<float>(i), alphas[i], 1e-5f) << i;
    EXPECT_EQ(1.0f, alphas[51]);
}

TEST_F(UIAnimationTest, AFadeWithEqualEndsCountsAsFadingOut) {
    Engine::SceneObject& o = Element();
    auto& group = o.AddComponent<Engine::CanvasGroup>();
    auto& fade = o.AddComponent<UIAnimFade>();
    fade.canvasGroup = &group;
    // Equal ends give no direction, so the sign of the step decides whether the run can end. A
    // step of -0.1 leads below the goal and alpha is put back to 0.5; +0.1 leads away from it for
    // good.
    fade.SetInfo({0.5f, 0.5f, -0.1f, 0.0f});
    Engine::RoutineHandle h = fade.StartRoutine(fade.Routine());
    Frames(1);
    EXPECT_FALSE(scene.Routines().IsRunning(h)) << "a negative step ends in the second frame";
    EXPECT_EQ(0.5f, group.alpha);

    fade.SetInfo({0.5f, 0.5f, 0.1f, 0.0f});
    h = fade.StartRoutine(fade.Routine());
    Frames(100);
    EXPECT_TRUE(scene.Routines().IsRunning(h)) << "a positive step never ends";
    fade.StopRoutine(h);
}

// For a turn by a about Z, z is sin(a/2) and w is cos(a/2), so atan2 yields half the angle. At 30
// degrees z is 0.259 and w 0.966, which gives 15 degrees, doubled to 30. This holds only for
// rotations about Z alone.
float ZDegrees(const Engine::Quat& q) {
    return 2.0f * std::atan2(q.z, q.w) * Engine::kRadToDeg;
}

TEST_F(UIAnimationTest, RotationSwingsThroughItsAnglesAndRestsWithinReachWithoutSnapping) {
    auto& rotate = Element().AddComponent<UIAnimRotate>();
    Engine::Transform& t = rotate.GetTransform();
    std::vector<float> angles = Play(rotate, rotate.Routine(), [&] { return ZDegrees(t.Rotation()); });
    // Play returns at least one sample, so neither iterator can be the end iterator.
    const float top = *std::max_element(angles.begin(), angles.end());
    const float bottom = *std::min_element(angles.begin(), angles.end());
    EXPECT_GT(top, 27.0f);
    EXPECT_LT(top, 30.0f);
    EXPECT_LT(bottom, -23.0f);
    EXPECT_GT(bottom, -26.0f);
    EXPECT_LE(std::abs(angles.back()), 3.0f) << "within reachDiffDeg of 0";
    EXPECT_GT(std::abs(angles.back()), 0.5f) << "no final snap";
    EXPECT_NEAR(8.97f, angles[0], 0.05f) << "the first frame covers coef of the turn";
}

TEST_F(UIAnimationTest, AnEmptyRotationListEndsAtOnce) {
    auto& rotate = Element().AddComponent<UIAnimRotate>();
    UIAnimRotate::AnimInfo none;
    none.rotateDegs.clear();
    rotate.info(none);
    // No frame is run before the check: with no angles to visit, the routine must finish in the
    // step that StartRoutine itself runs.
    Engine::RoutineHandle h = rotate.StartRoutine(rotate.Routine());
    EXPECT_FALSE(scene.Routines().IsRunning(h));
}

TEST_F(UIAnimationTest, AnAnimationWithoutItsElementDoesNothing) {
    auto& scale = Make("no rect").AddComponent<UIAnimScale>();
    Engine::RoutineHandle h = scale.StartRoutine(scale.Routine());
    EXPECT_FALSE(scene.Routines().IsRunning(h));
    auto& fade = Make("no group").AddComponent<UIAnimFade>();
    h = fade.StartRoutine(fade.Routine());
    EXPECT_FALSE(scene.Routines().IsRunning(h));
}

}  // namespace
}  // namespace Fennel::Test
