/*
 * Checks where laid-out text puts its characters and inline sprites, by reading the item boxes and
 * the line count of the result. A one-cell sheet registered once for the suite gives the sprite
 * tag something to find, and the tests lay text out in a box 200 high at the origin. The font is
 * loaded anew for each test, and since Layout dereferences it, a test asserts that it is not null
 * before the first call.
 */
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/SpriteSheet.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiText.h"

#include <gtest/gtest.h>

namespace Fennel::Test {
namespace {

using Engine::LayoutText;
using Engine::TextStyle;
using Engine::Vec2;

class TextLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A 2:1 icon.
        auto texture = std::make_shared<Engine::Texture>(Engine::Image::Filled(64, 32, 255, 200, 0, 255));
        Engine::SpriteSheet::Register(Engine::SpriteSheet::Grid("TestIcon", texture, 1, 1));
    }
    Engine::TextLayoutResult Layout(const std::string& text, TextStyle style = {}, float width = 1000.0f) {
        return LayoutText(text, *font, style, Vec2(0, 0), Vec2(width, 200), &Engine::UiText::SpriteAspect);
    }
    std::shared_ptr<const Engine::Font> font = Engine::Font::Load(Engine::Font::kDefaultPath);
};

TEST_F(TextLayoutTest, SpriteTagTakesItsPlaceInTheLine) {
    ASSERT_NE(nullptr, font);
    auto plain = Layout("AB");
    auto tagged = Layout("A<sprite=\"TestIcon\" index=0>B");
    ASSERT_EQ(2u, plain.items.size());
    ASSERT_EQ(3u, tagged.items.size());
    const auto& a = tagged.items[0];
    const auto& icon = tagged.items[1];
    const auto& b = tagged.items[2];
    EXPECT_TRUE(icon.isSprite);
    EXPECT_EQ("TestIcon", icon.sheet);
    EXPECT_EQ(1, tagged.lineCount);
    EXPECT_NEAR(72.0f, icon.max.x - icon.min.x, 1e-3f) << "one em high (36) at its 2:1 aspect";
    EXPECT_GE(icon.min.x, a.max.x);
    EXPECT_GE(b.min.x, icon.max.x) << "the next character comes after the icon";
    // B moves by the icon's 72 plus a tenth of the 36-unit em: 72 + 3.6 = 75.6.
    EXPECT_NEAR(b.min.x - plain.items[1].min.x, 72.0f + 0.1f * 36.0f, 0.5f);
    EXPECT_EQ(a.min.y, plain.items[0].min.y) << "same baseline";
}

TEST_F(TextLayoutTest, UnknownTagsStayTextAndLinesBreakAndAlign) {
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(std::string("<b>").size() + 1, Layout("<b>x").items.size());
    auto missing = Layout("<sprite=\"Nope\" index=0>");
    // The tag has 23 characters, one of them a space, which gets no item: 22 remain.
    EXPECT_EQ(22u, missing.items.size())
        << "a tag naming no sheet is drawn as its characters (less the space)";

    TextStyle centred;
    centred.alignment = Engine::TextAlignment::UpperCentre;
    auto wrapped = Layout("one two three four five six", centred, 200.0f);
    EXPECT_GT(wrapped.lineCount, 1);
    for (const auto& item : wrapped.items) {
        EXPECT_GE(item.min.x, -1.0f);
        EXPECT_LE(item.max.x, 201.0f) << "every character stays inside the box";
    }
    auto twoLines = Layout("+\n50");
    EXPECT_EQ(2, twoLines.lineCount);
    // Y grows upwards, so a lower line has the smaller values.
    EXPECT_LT(twoLines.items[1].max.y, twoLines.items[0].min.y) << "the second line is lower";
    TextStyle noWrap;
    noWrap.wrap = false;
    // The same text broke at 200; with wrap off even a box 50 wide leaves it on one line.
    EXPECT_EQ(1, Layout("one two three four five six", noWrap, 50.0f).lineCount);
}

}  // namespace
}  // namespace Fennel::Test
