// The start screen of a fresh install, rendered offscreen by the program, against
// the stored image in golden/. FENNEL_UPDATE_GOLDEN=1 writes a new one instead
// (only when a change of the look is intended).

#include "engine/render/Image.h"
#include "tests/e2e/ProgramRun.h"

namespace Fennel::Test {
namespace {

TEST(StartScreenImageTest, TheFirstLevelsStartScreenLooksAsStored) {
    std::filesystem::path dir = OutputDir("startscreen");
    std::string shot = (dir / "start.png").string();
    ProgramRun run =
        RunFennel(dir, "start", {"--script", Script("Boot.json"), "--size", "180x320", "--screenshot", shot});
    ASSERT_EQ(0, run.exitCode) << run.errors;
    Engine::Image rendered = Engine::LoadImageFile(shot);
    ASSERT_EQ(180, rendered.width);
    ASSERT_EQ(320, rendered.height);

    std::string golden = std::string(FENNEL_E2E_DIR) + "/golden/start-screen.png";
    const char* update = std::getenv("FENNEL_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        ASSERT_TRUE(Engine::SavePng(golden, rendered));
        GTEST_SKIP() << "wrote " << golden;
    }
    std::string error;
    Engine::Image expected = Engine::LoadImageFile(golden, &error);
    ASSERT_FALSE(expected.Empty()) << error << " (FENNEL_UPDATE_GOLDEN=1 makes it)";
    Engine::ImageDifference d = Engine::CompareImages(rendered, expected, 24);
    ASSERT_TRUE(d.sameSize);
    EXPECT_LT(d.meanChannel, 1.5) << "see " << shot;
    EXPECT_LT(d.pixelsOver, rendered.rgba.size() / 4 / 100)
        << "more than 1% of the pixels differ; see " << shot;
}

}  // namespace
}  // namespace Fennel::Test
