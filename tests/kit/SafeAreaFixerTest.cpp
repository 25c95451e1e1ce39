/*
 * Places a fully stretched rect on a 1000 by 2000 screen with an inset safe area and checks that
 * reading the area and applying it are two separate calls, in that order, and that only the second
 * moves the anchors.
 */
#include "kit/ui/SafeAreaFixer.h"

#include "engine/render/Screen.h"
#include "engine/ui/UiRect.h"

#include "tests/support/SceneFixture.h"

namespace Fennel::Test {
namespace {

using CommonFennelHC::SafeAreaFixer;
using Engine::Vec2;

class SafeAreaFixerTest : public SceneFixture {
protected:
    // Screen size and safe area are static, so they would carry over into later tests without this
    // reset.
    ~SafeAreaFixerTest() override { Engine::Screen::Reset(); }
};

TEST_F(SafeAreaFixerTest, TheAnchorsBecomeTheSafeAreasShareOfTheScreen) {
    Engine::Screen::SetSize(1000, 2000);
    Engine::Screen::SetSafeArea({40, 60, 920, 1840});  // notch on top, rounded corners
    Engine::SceneObject& o = Make("Safe");
    Engine::UiRect& rect = Engine::UiRect::Of(o);
    rect.SetAnchors({0, 0}, {1, 1});
    rect.Stretch({5, 6}, {-7, -8});
    SafeAreaFixer& fixer = o.AddComponent<SafeAreaFixer>();
    EXPECT_EQ(Vec2(0, 0), rect.AnchorMin()) << "this build fits only when asked";

    fixer.ReferenceSafeAreaRect();
    EXPECT_EQ(Engine::Vec4(40, 60, 920, 1840), fixer.safeAreaRect);
    EXPECT_EQ(Vec2(0, 0), rect.AnchorMin()) << "reading alone applies nothing";
    fixer.FixToSafeArea();
    EXPECT_EQ(&rect, fixer.targetRectTran.Get());
    EXPECT_EQ(Engine::Vec2i(1000, 2000), fixer.screenSize);
    // Near edge over screen size: 40 / 1000 and 60 / 2000. The far edge adds the extent first: (40
    // + 920) / 1000 and (60 + 1840) / 2000.
    EXPECT_FLOAT_EQ(0.04f, rect.AnchorMin().x);
    EXPECT_FLOAT_EQ(0.03f, rect.AnchorMin().y);
    EXPECT_FLOAT_EQ(0.96f, rect.AnchorMax().x);
    EXPECT_FLOAT_EQ(0.95f, rect.AnchorMax().y);
    EXPECT_EQ(Vec2(5, 6), rect.OffsetMin()) << "offsets are left as they are";
    EXPECT_EQ(Vec2(-7, -8), rect.OffsetMax());
}

}  // namespace
}  // namespace Fennel::Test
