/*
 * Feeds argument lists to ParseCommandLine and checks both outcomes: a filled options value, or an
 * empty result with the reason left in the error string the caller passes in.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace Fennel::App {
namespace {

TEST(CommandLineTest, ParsesTheHeadlessOptions) {
    std::string error;
    auto o = ParseCommandLine({"--headless", "--frames", "600", "--seed", "9"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(600u, *o->frames);
    EXPECT_EQ(9u, o->seed);
}

TEST(CommandLineTest, OpensTheGalleryOnAPage) {
    std::string error;
    auto o = ParseCommandLine({"--gallery", "--page", "skins", "--headless"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->gallery);
    EXPECT_EQ("skins", o->page);
    // Without --page the gallery opens on the chests page.
    EXPECT_EQ("chests", ParseCommandLine({"--gallery"}, error)->page);
}

TEST(CommandLineTest, RejectsBadInputWithAMessage) {
    // The value -3 has to be refused as not a whole number, not wrapped into a huge unsigned
    // count. Both inf and nan must fail the range check even though they can be read as
    // floating-point values.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "12x"}, "whole number"},
        {{"--frames", "-3"}, "whole number"},
        {{"--frame-delta", "0"}, "above 0 and at most 1"},
        {{"--frame-delta", "inf"}, "above 0 and at most 1"},
        {{"--frame-delta", "nan"}, "above 0 and at most 1"},
        {{"--fly"}, "unknown option '--fly'"},
        {{"--gallery", "--page", "garage"}, "--page needs chests, skins, gauges or draw, got 'garage'"},
    };
    for (const auto& [args, message] : cases) {
        std::string error;
        EXPECT_FALSE(ParseCommandLine(args, error));
        // Matches only a fragment, so the text around it can change freely.
        EXPECT_NE(std::string::npos, error.find(message)) << error;
    }
}

}  // namespace
}  // namespace Fennel::App
