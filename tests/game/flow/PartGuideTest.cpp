// The part guide on the shipped game: a finger held still on a block, or the
// mouse resting on a stock block, shows what the block is; moving on hides it.
#include "game/assembly/PartGuide.h"

#include "engine/input/Input.h"
#include "engine/ui/UiText.h"
#include "game/data/PartInfo.h"

#include "tests/game/flow/FlowFixture.h"

#include <string>

namespace Fennel::Test {
namespace {

class PartGuideTest : public FlowFixture {
protected:
    PartGuide& Guide() { return *session->GetScene().FindObjectOfType<PartGuide>(true); }
    // A stock block of the type, with the pixel a finger presses it at.
    Block2D& InStock(BlockType type) {
        // Only a block whose stock item is active counts, and the first match wins. A missing type
        // throws, which ends the test there, since a reference has no null to return.
        for (Block2D* b : Stock()) {
            if (b->BlockType == type && b->ItemStockObj && b->ItemStockObj->IsActiveInHierarchy()) return *b;
        }
        throw std::logic_error("no such block in the stock");
    }
    Engine::Vec2 PixelOf(Block2D& b) { return PlayerHand::ScreenOf(PlayerHand::GrabPoint(b)); }
    // The driver holds the script only while these frames run, so plain Frames calls afterwards do
    // not read it. Events are keyed by absolute frame index, so callers take FrameIndex() just
    // before feeding.
    void Feed(uint64_t frames) {
        session->Driver().script = &script;
        Frames(frames);
        session->Driver().script = nullptr;
    }
    bool BubbleOnScreen() {
        const Engine::UiBox box = Engine::UiRect::Of(*Guide().Bubble).ScreenBox();
        // Half a pixel of slack on each side lets a bubble lying exactly against the screen's edge
        // pass despite rounding.
        return box.min.x >= -0.5f && box.min.y >= -0.5f && box.max.x <= Engine::Screen::Width() + 0.5f &&
               box.max.y <= Engine::Screen::Height() + 0.5f;
    }
};

TEST_F(PartGuideTest, AFingerHeldStillOnABlockTellsWhatItIs) {
    BootShipped(3);  // level 4: treads in the stock
    Block2D& treads = InStock(BlockType::Caterpillar);
    const Engine::Vec2 at = PixelOf(treads);
    const uint64_t now = session->Driver().FrameIndex();
    script.Clear();
    script.Press(now, at);
    // No release is scripted, so the finger stays down through both feeds. At 60 frames a second
    // the checks fall at about 0.33 s and 0.67 s, and the hold delay must lie between them.
    Feed(20);
    EXPECT_EQ(nullptr, Guide().Shown()) << "a third of a second is a press, not yet a question";
    Feed(20);
    ASSERT_EQ(&treads, Guide().Shown());
    EXPECT_TRUE(Guide().Bubble->IsActiveInHierarchy());
    EXPECT_EQ("Treads", Guide().Title->text);
    EXPECT_EQ(PartInfo::LineOf(BlockType::Caterpillar), Guide().Line->text);
    EXPECT_TRUE(BubbleOnScreen());

    script.Clear();
    script.Move(session->Driver().FrameIndex(), at + Engine::Vec2(0, 60));
    Feed(2);
    EXPECT_EQ(nullptr, Guide().Shown()) << "dragging on hides it";
    EXPECT_FALSE(Guide().Bubble->IsActiveInHierarchy());
    script.Clear();
    // Lift the finger where it was dragged to, so that the test does not end in the middle of a
    // press.
    script.Release(session->Driver().FrameIndex(), at + Engine::Vec2(0, 60));
    Feed(2);
}

TEST_F(PartGuideTest, TheMouseRestingOnAStockBlockTellsWhatItIsButNotOnTheGrid) {
    BootShipped();
    Block2D& wheel = InStock(BlockType::SmallWheel);
    Engine::Input::PushMouseMove(PixelOf(wheel));
    Frames(30);
    ASSERT_EQ(&wheel, Guide().Shown());
    EXPECT_EQ("Small wheel", Guide().Title->text);

    Engine::Input::PushMouseMove(Engine::Vec2(5, 5));
    Frames(2);
    EXPECT_EQ(nullptr, Guide().Shown());

    DropOn(wheel, {1, 3});
    Frames(2);
    Engine::Input::PushMouseMove(PixelOf(wheel));
    // Twice the 30 frames that were enough in the stock, so an empty guide here cannot be one that
    // is merely late.
    Frames(60);
    EXPECT_EQ(nullptr, Guide().Shown()) << "a block on the grid is the player's own by now";
}

}  // namespace
}  // namespace Fennel::Test
