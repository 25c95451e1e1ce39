/*
 * Resizes a rectangle through the extension functions and checks that its edges move around the
 * pivot while the anchored position stays put. Each case starts from the same size and position,
 * records both corners, makes one call and compares the corners with the expected shifts.
 */
#include "kit/ui/UiRectExtensions.h"

#include "engine/ui/UiRect.h"

#include "tests/support/SceneFixture.h"

namespace Fennel::Test {
namespace {

using CommonFennelHC::UiRectExtensions;
using Engine::Vec2;

using UiRectExtensionsTest = SceneFixture;

TEST_F(UiRectExtensionsTest, ResizingKeepsThePivotWhereItIs) {
    enum class Call { Size, Width, Height };
    struct Case {
        const char* name;
        Vec2 pivot;
        Call call;
        Vec2 newSize;  // from 200 x 100
        Vec2 minMove, maxMove;
    };
    // With d as the change in size, the lower corner moves by -pivot * d and the upper one by (1 -
    // pivot) * d. In the last case d is (-50, 40) and the pivot (1, 0.25), so the corners move by
    // (50, -10) and (0, 30).
    const Case cases[] = {
        {"centre pivot, 100 wider", {0.5f, 0.5f}, Call::Width, {300, 100}, {-50, 0}, {50, 0}},
        {"lower-left pivot, 100 wider", {0, 0}, Call::Width, {300, 100}, {0, 0}, {100, 0}},
        {"centre pivot, 40 lower", {0.5f, 0.5f}, Call::Height, {200, 60}, {0, 20}, {0, -20}},
        {"right quarter pivot, both", {1, 0.25f}, Call::Size, {150, 140}, {50, -10}, {0, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::UiRect& rect = Engine::UiRect::Of(Make(c.name));
        rect.SetPivot(c.pivot);
        rect.SetSizeDelta({200, 100});
        rect.SetAnchoredPosition({30, -20});
        const Vec2 min = rect.OffsetMin(), max = rect.OffsetMax();
        switch (c.call) {
            case Call::Size:
                UiRectExtensions::SetSize(rect, c.newSize);
                break;
            case Call::Width:
                UiRectExtensions::SetWidth(rect, c.newSize.x);
                break;
            case Call::Height:
                UiRectExtensions::SetHeight(rect, c.newSize.y);
                break;
        }
        EXPECT_EQ(min + c.minMove, rect.OffsetMin());
        EXPECT_EQ(max + c.maxMove, rect.OffsetMax());
        EXPECT_EQ(c.newSize, rect.Size());
        EXPECT_EQ(Vec2(30, -20), rect.AnchoredPosition());
    }
}

}  // namespace
}  // namespace Fennel::Test
