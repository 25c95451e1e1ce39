// The tutorial's finger on the shipped game: it shows a move, and making that
// very move with a real drag is what the tutorial asks for.
#include "game/assembly/TutorialHand.h"

#include "core/MainUI.h"
#include "engine/ui/UiButton.h"

#include "tests/game/flow/FlowFixture.h"

namespace Fennel::Test {
namespace {

using TutorialHandTest = FlowFixture;

TEST_F(TutorialHandTest, FollowingTheFingerWithARealDragStartsTheRace) {
    Engine::TemplateLibrary::Global().SetContentRoot(FENNEL_CONTENT_DIR_FOR_TESTS);
    Boot();  // a first run: the tutorial level
    WaitForLoad();
    TutorialHand& hand = *session->GetScene().FindObjectOfType<TutorialHand>(true);
    EXPECT_FALSE(hand.IsActiveAndEnabled()) << "only with the tutorial's hint";
    Tap(Engine::UiRect::Of(Get<MainUI>()->StartButton->Object()));
    ASSERT_TRUE(State().IsInTutorial);
    Frames(12);  // resting on the wheel
    ASSERT_TRUE(hand.Finger->IsActiveInHierarchy());
    const std::optional<TutorialHand::Stroke> stroke = TutorialHand::CurrentStroke();
    ASSERT_TRUE(stroke);
    const Engine::Vec2 at = Engine::UiRect::Of(*hand.Finger).ScreenBox().Centre();
    EXPECT_NEAR(0.0f, glm::length(at - stroke->from), 1.0f);
    Frames(75);  // moved over, resting on the cell
    EXPECT_NEAR(0.0f, glm::length(Engine::UiRect::Of(*hand.Finger).ScreenBox().Centre() - stroke->to), 1.0f);

    script.Clear();
    script.Drag(session->Driver().FrameIndex(), stroke->from, stroke->to, 20);
    session->Driver().script = &script;
    Frames(30);
    session->Driver().script = nullptr;
    EXPECT_FALSE(State().IsInTutorial);
    EXPECT_TRUE(State().IsIngame) << "the wheel under the driver started the race";
    EXPECT_FALSE(hand.IsActiveAndEnabled());
}

}  // namespace
}  // namespace Fennel::Test
