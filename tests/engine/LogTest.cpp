/*
 * Checks that nested log captures each collect the lines written during their own lifetime: the
 * inner one sees one line, the outer one all three. Stderr output is a global switch, so it is
 * turned back on.
 */
#include "engine/log/Log.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(LogTest, CapturesNestAndSeeTheirOwnLines) {
    Log::SetStderrEnabled(false);
    LogCapture outer;
    Log::Info("one");
    {
        LogCapture inner;
        Log::Error("two");
        EXPECT_EQ(1u, inner.Entries().size());
        EXPECT_EQ(1u, inner.Count(LogLevel::Error, "two"));
    }
    Log::Warning("three");
    EXPECT_EQ(3u, outer.Entries().size());
    EXPECT_EQ(LogLevel::Warning, outer.Entries()[2].level);
    EXPECT_TRUE(outer.Contains("two"));
    EXPECT_EQ(0u, outer.Count(LogLevel::Error, "one"));
    Log::SetStderrEnabled(true);
}

}  // namespace
}  // namespace Engine
