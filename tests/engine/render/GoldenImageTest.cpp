// Renders the demo 3D scene and the demo UI screen offscreen and compares them
// with the stored images in golden/. FENNEL_UPDATE_GOLDEN=1 writes new ones
// instead (only when a change of the look is intended).

#include "engine/render/Image.h"
#include "engine/render/Screen.h"
#include "engine/runtime/WindowHost.h"
#include "scenes/DemoScenes.h"
#include "tests/support/SceneFixture.h"

#include <cstdlib>
#include <filesystem>

namespace Fennel::Test {
namespace {

class GoldenImageTest : public SceneFixture {
protected:
    // The screen's state is static, so it is reset here rather than carried into the next test in
    // the same process.
    ~GoldenImageTest() override { Engine::Screen::Reset(); }

    // The ASSERT and SKIP macros return from this function only, not from the test that called it,
    // so nothing that relies on their outcome may follow a call to Check.
    void Check(const std::string& name, uint64_t frames) {
        std::filesystem::path out = std::filesystem::temp_directory_path() / ("fennel-" + name + ".png");
        Engine::CaptureOptions options;
        options.width = 180;
        options.height = 320;
        options.frames = frames;
        options.path = out.string();
        std::string error;
        ASSERT_TRUE(Engine::CaptureFrames(loop, options, &error)) << error;
        Engine::Image rendered = Engine::LoadImageFile(out.string());
        ASSERT_EQ(180, rendered.width);

        std::string golden = std::string(FENNEL_GOLDEN_DIR) + "/" + name + ".png";
        const char* update = std::getenv("FENNEL_UPDATE_GOLDEN");
        // Only the exact value "1" writes. The test then counts as skipped rather than passed,
        // since nothing was compared.
        if (update != nullptr && std::string(update) == "1") {
            ASSERT_TRUE(Engine::SavePng(golden, rendered));
            GTEST_SKIP() << "wrote " << golden;
        }
        std::string loadError;
        Engine::Image expected = Engine::LoadImageFile(golden, &loadError);
        ASSERT_FALSE(expected.Empty()) << loadError << " (FENNEL_UPDATE_GOLDEN=1 makes it)";
        Engine::ImageDifference d = Engine::CompareImages(rendered, expected, 24);
        ASSERT_TRUE(d.sameSize);
        // The mean catches a slight shift over the whole picture, the count a small part that
        // changed a lot. At 180 by 320 with four bytes a pixel the limit is 230400 / 4 / 200 =
        // 288, so 287 pixels may be over.
        EXPECT_LT(d.meanChannel, 1.0) << "see " << out;
        EXPECT_LT(d.pixelsOver, rendered.rgba.size() / 4 / 200)
            << "more than 0.5% of the pixels differ; see " << out;
    }
};

TEST_F(GoldenImageTest, LitBlocksRampWheelsAndParticles) {
    Demo::Build3D(scene);
    Check("scene3d", 12);
}

TEST_F(GoldenImageTest, UiScreenWithPanelButtonAndIconText) {
    Demo::BuildUi(scene);
    Check("ui", 2);
}

}  // namespace
}  // namespace Fennel::Test
