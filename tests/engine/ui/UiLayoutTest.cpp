/*
 * Checks the path from anchors, offsets and scaler settings to pixels on the screen, and from a
 * screen point back to the element hit. Tests set the screen size, build canvases through the
 * fixture, then call ApplyLayout, run a frame or query straight away, which also pins down when a
 * change has to be visible. Expected values are worked out by hand: canvas units times the scale
 * factor, from the bottom-left corner of the screen.
 */
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerDispatcher.h"
#include "engine/ui/UiAspectRect.h"
#include "engine/ui/UiTree.h"
#include "tests/engine/ui/UiFixture.h"

namespace Fennel::Test {
namespace {

using Engine::UiBox;
using Engine::UiRect;
using Engine::Vec2;

using UiLayoutTest = UiFixture;

// One rectangle under one screen size. The layout inputs are in canvas units or fractions of the
// parent, the expected corners in pixels, so a row covers the scaler as well as the anchors.
struct LayoutCase {
    const char* name;
    Vec2 screen;  // pixels
    float match;  // of the scaler, reference 720x1280
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Vec2 expectMin, expectMax;  // screen pixels
};

TEST_F(UiLayoutTest, RectsFollowAnchorsOffsetsAndTheScaler) {
    // In the stretched row the size delta is minus the sum of the insets, -(10 + 30) and -(20 +
    // 40), and the position is half their difference, (10 - 30) / 2 and (20 - 40) / 2, because the
    // pivot is in the middle. In the corner row 1920 / 1280 gives 1.5, and the right edge, 10
    // units in, lands 15 pixels from the border, at 1185.
    const LayoutCase cases[] = {
        // 2x screen, width matched: a centred 100x50 box moved by (10, 20) canvas units.
        {"centred",
         {1440, 2560},
         0,
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 50},
         {10, 20},
         {720 + 2 * (10 - 50), 1280 + 2 * (20 - 25)},
         {720 + 2 * (10 + 50), 1280 + 2 * (20 + 25)}},
        // Stretched with insets 10 left, 20 bottom, 30 right, 40 top.
        {"stretched",
         {1440, 2560},
         0,
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-40, -60},
         {-10, -10},
         {20, 40},
         {1440 - 60, 2560 - 80}},
        // Top-right corner anchor and pivot, 1.5x by height on a wider screen.
        {"corner",
         {1200, 1920},
         1,
         {1, 1},
         {1, 1},
         {1, 1},
         {200, 100},
         {-10, -10},
         {1200 - 1.5f * 210, 1920 - 1.5f * 110},
         {1200 - 15, 1920 - 15}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Screen::SetSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
        Engine::Canvas& canvas = MakeCanvas(c.name);
        canvas.GetComponent<Engine::CanvasScaler>()->matchWidthOrHeight = c.match;
        Engine::SceneObject& o = Make("box", &canvas.GetTransform());
        UiRect& r = o.AddComponent<UiRect>();
        r.SetAnchors(c.anchorMin, c.anchorMax);
        r.SetPivot(c.pivot);
        r.SetSizeDelta(c.sizeDelta);
        r.SetAnchoredPosition(c.anchoredPosition);
        // No frame is run here, so the layout is brought up to date by hand before the box is
        // read.
        canvas.ApplyLayout();
        UiBox b = r.ScreenBox();
        EXPECT_NEAR(c.expectMin.x, b.min.x, 1e-3f);
        EXPECT_NEAR(c.expectMin.y, b.min.y, 1e-3f);
        EXPECT_NEAR(c.expectMax.x, b.max.x, 1e-3f);
        EXPECT_NEAR(c.expectMax.y, b.max.y, 1e-3f);
        EXPECT_NEAR(b.Width() / canvas.ScaleFactor(), r.Rect().Width(), 1e-3f) << "Rect() is in canvas units";
    }
}

// Expand takes the smaller of the width and height ratios, so the canvas does not get smaller than
// the reference either way. At 1280x720 the ratios are 1.78 and 0.947; 0.947 wins and the canvas
// is about 1351x760 units.
TEST_F(UiLayoutTest, ExpandFitsTheWholeReferenceOnEveryShape) {
    struct Case {
        Engine::Vec2i screen;
        float scale;  // reference 720x760
    } cases[] = {
        {{720, 1280}, 1.0f}, {{1080, 2400}, 1.5f}, {{1280, 720}, 720.0f / 760.0f}, {{1520, 760}, 1.0f}};
    for (const Case& c : cases) {
        Engine::Screen::SetSize(c.screen.x, c.screen.y);
        Engine::Canvas& canvas = MakeCanvas("canvas");
        auto& scaler = *canvas.GetComponent<Engine::CanvasScaler>();
        scaler.referenceResolution = Vec2(720, 760);
        scaler.screenMatchMode = Engine::UiScreenMatch::Expand;
        EXPECT_NEAR(c.scale, canvas.ScaleFactor(), 1e-5f) << c.screen.x << "x" << c.screen.y;
        EXPECT_GE(canvas.Size().x, 720.0f - 1e-3f);
        EXPECT_GE(canvas.Size().y, 760.0f - 1e-3f);
    }
}

// The screen goes from 720x1280, aspect 0.5625, to 1280x1280, aspect 1, which already meets
// minAspect. The second round would fail if switching over stored the wide values as the element's
// own.
TEST_F(UiLayoutTest, AnAspectRectMovesItsElementOnWideScreensAndBack) {
    Engine::Canvas& canvas = MakeCanvas("canvas");
    Engine::SceneObject& o = Make("panel", &canvas.GetTransform());
    UiRect& r = o.AddComponent<UiRect>();
    r.SetAnchors(Vec2(0.5f, 0.3f), Vec2(0.5f, 0.3f));
    r.SetSizeDelta(Vec2(200, 100));
    auto& wide = o.AddComponent<Engine::UiAspectRect>();
    wide.minAspect = 1.0f;
    wide.anchorMin = wide.anchorMax = Vec2(0.5f, 0.5f);
    wide.sizeDelta = Vec2(300, 120);
    Run(1);
    EXPECT_EQ(Vec2(0.5f, 0.3f), r.AnchorMin()) << "a portrait screen keeps the element's own place";

    for (int round = 0; round < 2; ++round) {
        Engine::Screen::SetSize(1280, 1280);
        Run(1);
        EXPECT_EQ(Vec2(0.5f, 0.5f), r.AnchorMin());
        EXPECT_EQ(Vec2(300, 120), r.SizeDelta());
        Engine::Screen::SetSize(720, 1280);
        Run(1);
        EXPECT_EQ(Vec2(0.5f, 0.3f), r.AnchorMax());
        EXPECT_EQ(Vec2(200, 100), r.SizeDelta()) << "back where it was, round " << round;
    }
}

TEST_F(UiLayoutTest, OffsetsResizeOneSideAndTransformMovesAreKept) {
    Engine::Screen::SetSize(1440, 2560);
    Engine::Canvas& canvas = MakeCanvas("canvas");
    Engine::SceneObject& bar = Make("bar", &canvas.GetTransform());
    UiRect& mask = bar.AddComponent<UiRect>();
    mask.Stretch();
    mask.SetOffsetMax(Vec2(-180, 0));  // a right inset of 180 canvas units
    // 720 units less the inset of 180; the size is in canvas units although the screen is twice as
    // wide.
    EXPECT_EQ(Vec2(540, 1280), mask.Size());
    EXPECT_EQ(Vec2(0, 0), mask.OffsetMin());
    EXPECT_NEAR(0.0f, mask.ScreenBox().min.x, 1e-3f) << "the left edge stays";

    // The game moves an element through its transform, in world units (pixels).
    Engine::SceneObject& cursor = Make("cursor", &canvas.GetTransform());
    UiRect& c = cursor.AddComponent<UiRect>();
    c.SetSizeDelta(Vec2(10, 10));
    Engine::Vec3 p = cursor.GetTransform().Position();
    cursor.GetTransform().SetPosition(p + Engine::Vec3(200, 0, 0));
    Frames(1);
    canvas.ApplyLayout();
    // 200 pixels at scale 2 are 100 units. The move has to end up in the anchored position, or the
    // next layout would undo it.
    EXPECT_EQ(Vec2(100, 0), c.AnchoredPosition());
    EXPECT_NEAR(p.x + 200, cursor.GetTransform().Position().x, 1e-3f);

    // A new screen size re-lays everything from the anchors.
    Engine::Screen::SetSize(720, 1280);
    canvas.ApplyLayout();
    // At scale 1 the centre is 360 and the 100 units are 100 pixels; the mask's right edge is 720
    // - 180.
    EXPECT_NEAR(360.0f + 100.0f, cursor.GetTransform().Position().x, 1e-3f);
    EXPECT_NEAR(540.0f, mask.ScreenBox().max.x, 1e-3f);
}

TEST_F(UiLayoutTest, TopMostElementWinsAndNonBlockingGroupsLetThePointerThrough) {
    Engine::Canvas& back = MakeCanvas("back", 0);
    Engine::Canvas& front = MakeCanvas("front", 5);
    Engine::UiImage& low = MakeImage("low", back.Object(), Vec2(0, 0), Vec2(300, 300));
    Engine::UiImage& high = MakeImage("high", back.Object(), Vec2(50, 0), Vec2(300, 300));
    Engine::UiImage& decoration = MakeImage("decoration", back.Object(), Vec2(0, 0), Vec2(100, 100));
    // As the last sibling it would win at the centre if it were a target.
    decoration.raycastTarget = false;
    Vec2 centre(360, 640);
    EXPECT_EQ(&high, Engine::UiTree::Raycast(scene, centre)) << "later siblings are drawn on top";
    // x = 240 lies inside low (210 to 510) but left of high (260 to 560).
    EXPECT_EQ(&low, Engine::UiTree::Raycast(scene, centre + Vec2(-120, 0)));

    high.Object().AddComponent<Engine::CanvasGroup>().blocksPointer = false;
    EXPECT_EQ(&low, Engine::UiTree::Raycast(scene, centre));

    // A canvas with a higher sorting order is in front, whatever the creation order.
    Engine::UiImage& overlay = MakeImage("overlay", front.Object(), Vec2(0, 0), Vec2(20, 20));
    EXPECT_EQ(&overlay, Engine::UiTree::Raycast(scene, centre));
    // Below the 0 of the back canvas, so low is hit first, as high still lets the pointer through.
    front.sortingOrder = -1;
    EXPECT_EQ(&low, Engine::UiTree::Raycast(scene, centre));

    Engine::UiGraphic* corner = Engine::UiTree::Raycast(scene, Vec2(5, 5));
    EXPECT_EQ(nullptr, corner) << (corner ? corner->Object().Name() : "");
    low.Object().SetActive(false);
    EXPECT_EQ(&overlay, Engine::UiTree::Raycast(scene, centre)) << "inactive elements are not hit";
}

TEST_F(UiLayoutTest, AHiddenPanelIsInPlaceWhenShownAndCanvasesComingOrGoingAreSeen) {
    Engine::Canvas& canvas = MakeCanvas("canvas");
    canvas.GetComponent<Engine::CanvasScaler>()->matchWidthOrHeight = 1;  // by height: 1 unit = 1 pixel
    // A 100x100 panel hugging the right edge, hidden while the screen widens.
    Engine::UiImage& panel = MakeImage("panel", canvas.Object(), Vec2(-50, 0), Vec2(100, 100));
    UiRect& rect = panel.Rect();
    // The -50 given to MakeImage now counts from the right edge: the centre is at 670 on the 720
    // screen and at 950 on the 1000 one.
    rect.SetAnchors(Vec2(1.0f, 0.5f), Vec2(1.0f, 0.5f));
    panel.Object().SetActive(false);
    Run(1);
    Engine::Screen::SetSize(1000, 1280);
    Run(1);
    panel.Object().SetActive(true);
    // No frame has run since the panel was activated, so the raycast itself must work on an
    // up-to-date layout.
    EXPECT_EQ(&panel, Engine::UiTree::Raycast(scene, Vec2(950, 640))) << "laid out before it is hit";
    EXPECT_EQ(nullptr, Engine::UiTree::Raycast(scene, Vec2(670, 640)))
        << "not where the narrow screen had it";
    Run(1);
    EXPECT_NEAR(950.0f, panel.GetTransform().Position().x, 1e-3f);

    // A canvas made after the first frames is drawn and hit; once destroyed, it is not.
    Engine::Canvas& front = MakeCanvas("front", 1);
    Engine::UiImage& cover = MakeImage("cover", front.Object(), Vec2(0, 0), Vec2(2000, 2000));
    EXPECT_EQ(&cover, Engine::UiTree::Raycast(scene, Vec2(950, 640)));
    scene.Destroy(front.Object());
    Run(1);
    EXPECT_EQ(&panel, Engine::UiTree::Raycast(scene, Vec2(950, 640)));
}

TEST_F(UiLayoutTest, PointerOverUiFollowsTheTouches) {
    Engine::Canvas& canvas = MakeCanvas("canvas");
    MakeImage("button", canvas.Object(), Vec2(0, 0), Vec2(200, 200));
    // Frame 0 puts finger 0 on the button, which covers 260 to 460 by 540 to 740; frame 1 moves it
    // off to (20, 20) and puts finger 1 on.
    script.Press(0, Vec2(360, 640)).Move(1, Vec2(20, 20)).Press(1, Vec2(370, 650), 1);
    driver.script = &script;
    Run(1);
    EXPECT_TRUE(Engine::PointerDispatcher::IsPointerOverUi(0));
    EXPECT_TRUE(Engine::PointerDispatcher::IsPointerOverUi(-1));
    EXPECT_FALSE(Engine::PointerDispatcher::IsPointerOverUi(1)) << "no such finger yet";
    Run(1);
    EXPECT_FALSE(Engine::PointerDispatcher::IsPointerOverUi(0));
    EXPECT_TRUE(Engine::PointerDispatcher::IsPointerOverUi(1));
}

}  // namespace
}  // namespace Fennel::Test
