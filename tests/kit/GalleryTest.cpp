/*
 * Runs four gallery pages headless, expecting exit code 0 and nothing but Info lines in the log,
 * then an unknown page, expecting 1 and a message that names it.
 */
#include "app/Gallery.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace Fennel::Test {
namespace {

// The gallery's scene data loads and every page runs headless without an error line.
TEST(GalleryTest, EveryPageLoadsAndRunsHeadless) {
    Engine::Log::SetStderrEnabled(false);
    for (const char* page : {"chests", "skins", "gauges", "draw"}) {
        // A fresh capture per page, so the counts below belong to that page alone.
        Engine::LogCapture log;
        EXPECT_EQ(0, App::RunGallery(true, "", 240, page)) << page;
        EXPECT_EQ(0u, log.Count(Engine::LogLevel::Error)) << page;
        EXPECT_EQ(0u, log.Count(Engine::LogLevel::Warning)) << page;
        for (const auto& e : log.Entries()) {
            if (e.level != Engine::LogLevel::Info) ADD_FAILURE() << page << ": " << e.text;
        }
    }
    Engine::LogCapture log;
    EXPECT_EQ(1, App::RunGallery(true, "", 1, "nowhere"));
    EXPECT_TRUE(log.Contains("no page 'nowhere'"));
    // The stderr switch is global, so it goes back on for later tests.
    Engine::Log::SetStderrEnabled(true);
}

}  // namespace
}  // namespace Fennel::Test
