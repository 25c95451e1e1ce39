/*
 * Checks small helpers one by one: two singleton bases, random picks, enum, colour and transform
 * helpers, and the frame rate, review and vibration services. The tests run on the scene fixture
 * for its objects, frames and captured log. Several helpers keep static state, which is why some
 * tests reset it or write values back.
 */
#include "kit/CollectionExtensions.h"
#include "kit/ColorExtensions.h"
#include "kit/EnumExtensions.h"
#include "kit/Random.h"
#include "kit/SingletonBase.h"
#include "kit/SingletonBehaviour.h"
#include "kit/SystemReviewDialog.h"
#include "kit/TargetFpsControl.h"
#include "kit/TransformExtensions.h"
#include "kit/VibrationController.h"

#include "engine/time/FrameRate.h"

#include "tests/support/SceneFixture.h"

#include <stdexcept>

namespace Fennel::Test {
namespace {

using namespace CommonFennelHC;

struct Plain : SingletonBase<Plain> {
    int value = 0;
};

struct Unique : SingletonBehaviour<Unique> {};

using KitBasicsTest = SceneFixture;

TEST_F(KitBasicsTest, SingletonBaseCreatesLazilyAndReplacesOnRequest) {
    std::shared_ptr<Plain> first = Plain::Instance();
    EXPECT_EQ(first, Plain::Instance());
    EXPECT_EQ(first, Plain::Create(true)) << "true keeps the existing instance";
    // The variable first still owns the old instance, so the new one cannot reuse its address and
    // the comparison below means something.
    std::shared_ptr<Plain> second = Plain::Create(false);
    EXPECT_NE(first, second);
    EXPECT_EQ(second, Plain::Instance());
}

TEST_F(KitBasicsTest, SingletonBehaviourKeepsTheFirstAndDestroysLaterOnes) {
    // With no instance in the scene the call returns null and logs one error that names the type
    // in dotted form.
    EXPECT_EQ(nullptr, Unique::Instance());
    EXPECT_EQ(1u, log.Count(Engine::LogLevel::Error, "Fennel.Test.(anonymous namespace).Unique"));
    EXPECT_TRUE(log.Contains("をアタッチしているシーンオブジェクトがありません"));

    Unique& a = Make("a").AddComponent<Unique>();
    auto& secondObject = Make("b");
    Unique& b = secondObject.AddComponent<Unique>();
    // The Ref turns false once its component is destroyed; the plain reference b must not be used
    // after the next frame.
    Engine::Ref<Unique> bRef(&b);
    EXPECT_EQ(&a, Unique::Instance());
    Frames(1);
    EXPECT_FALSE(bRef) << "the second one destroyed itself";
    EXPECT_EQ(&secondObject, scene.FindObject("b")) << "its object remains";
    EXPECT_EQ(&a, Unique::Instance());

    Engine::Destroy(a.Object());
    Frames(1);
    Unique& c = Make("c").AddComponent<Unique>();
    EXPECT_EQ(&c, Unique::Instance()) << "a destroyed instance tests absent; the next one takes its place";
}

TEST_F(KitBasicsTest, RandomFrontAndCollections) {
    for (int i = 0; i < 200; ++i) {
        // The upper bound is excluded, so 0 is the sole possible result; the float check below
        // accepts both ends.
        EXPECT_EQ(0, CommonFennelHC::Random::GetInt(0, 1));
        float f = CommonFennelHC::Random::GetFloat(2.0f, 3.0f);
        EXPECT_TRUE(f >= 2.0f && f <= 3.0f);
    }
    std::vector<int> list{4, 5, 6};
    for (int i = 0; i < 50; ++i) {
        int v = CollectionExtensions::GetRandom(list);
        EXPECT_TRUE(v >= 4 && v <= 6);
    }
}

TEST_F(KitBasicsTest, SmallHelpers) {
    enum class E : int { A = 3, B = 9 };
    EXPECT_EQ(9, EnumExtensions::ToInt(E::B));
    try {
        // An argument that is no enum compiles and is refused at run time.
        EnumExtensions::ToInt(5);
        ADD_FAILURE() << "expected an argument error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ("T must be an enumerated type", e.what());
    }
    Engine::Rgba c{0.1f, 0.2f, 0.3f, 0.4f};
    EXPECT_EQ((Engine::Rgba{0.1f, 0.2f, 0.3f, 1.0f}), ColorExtensions::OfAlpha(c, 1.0f));
    EXPECT_EQ((Engine::Rgba{0.9f, 0.2f, 0.3f, 0.4f}), ColorExtensions::OfR(c, 0.9f));
    auto& t = Make("t").GetTransform();
    TransformExtensions::SetLocalPosition(t, 1, 2, 3);
    TransformExtensions::AddLocalPositionX(t, 4);
    EXPECT_EQ(Engine::Vec3(5, 2, 3), t.LocalPosition());
}

TEST_F(KitBasicsTest, FrameRateReviewAndVibrationServices) {
    TargetFpsControl::SetTargetFps(30, true);
    EXPECT_EQ(30, Engine::FrameRate::Target());
    EXPECT_EQ(1, Engine::FrameRate::VSyncCount());
    EXPECT_TRUE(log.Contains("目標フレームレート:30  (垂直同期:1)"));
    // The debug call switches vertical sync off, which the call above had set to 1.
    TargetFpsControl::FixTargetFrameRateForDebug(120);
    EXPECT_EQ(0, Engine::FrameRate::VSyncCount());
    EXPECT_EQ(120, Engine::FrameRate::Target());
    // These settings are global, so 120 and 0 are not left behind for later tests.
    Engine::FrameRate::SetTarget(-1);
    Engine::FrameRate::SetVSyncCount(1);

    SystemReviewDialog::Instance()->Show();
    EXPECT_EQ(1u, log.Count(Engine::LogLevel::Info, "ストアレビューダイアログ表示処理を実行"));

    // The counters are static and may hold earlier requests, so they are cleared before counting.
    VibrationController::ResetCounters();
    VibrationController::Vibration(VibrationType::Success);
    EXPECT_EQ(1u, VibrationController::RequestCount());
    EXPECT_EQ(VibrationType::Success, VibrationController::LastRequest());
    EXPECT_EQ(1521, static_cast<int>(VibrationType::Success));
}

}  // namespace
}  // namespace Fennel::Test
