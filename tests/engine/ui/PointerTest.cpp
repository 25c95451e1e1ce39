/*
 * Plays scripted presses, moves and taps through the UI and checks which objects receive which
 * pointer events. Script calls name the frame they act in, and Run advances the driver by a number
 * of frames, so a test can check in between. Probes append their name and event to a shared list,
 * which makes the order part of each check. The tests cover dragging, button clicks, and presses
 * that miss the UI and are passed to the world query.
 */
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "tests/engine/ui/UiFixture.h"

namespace Fennel::Test {
namespace {

using Engine::Vec2;
using Calls = std::vector<std::string>;

class PointerTest : public UiFixture {
protected:
    PointerTest() { driver.script = &script; }
    Engine::Canvas& canvas = MakeCanvas("canvas");
};

TEST_F(PointerTest, DragEventsGoToThePressedElementEvenAfterThePointerLeavesIt) {
    Engine::UiImage& block = MakeImage("block", canvas.Object(), Vec2(0, 0), Vec2(100, 100));
    PointerProbe& probe = block.Object().AddComponent<PointerProbe>(calls, "block");
    MakeImage("other", canvas.Object(), Vec2(300, 0), Vec2(100, 100))
        .Object()
        .AddComponent<PointerProbe>(calls, "other");
    // This is the middle of the canvas, from which offsets count. The block spans x 310 to 410 and
    // the other image 610 to 710, so the pointer ends at 660, over the other one.
    Vec2 centre(360, 640);
    script.Press(0, centre)
        .Move(1, centre + Vec2(3, 0))    // inside the threshold: nothing yet
        .Move(2, centre + Vec2(20, 0))   // past it: begin and drag
        .Move(3, centre + Vec2(300, 0))  // over the other element
        .Release(4, centre + Vec2(300, 0));
    // Covers frames 0 and 1, where a move of 3 is too short to begin a drag.
    Run(2);
    EXPECT_EQ((Calls{"block.down"}), calls.calls);
    Run(3);
    EXPECT_EQ((Calls{"block.down", "block.begin", "block.drag", "block.drag", "block.end", "block.up"}),
              calls.calls)
        << "no click: released over another element";
    EXPECT_EQ(centre + Vec2(300, 0), probe.last.position);
    EXPECT_EQ(centre, probe.last.pressPosition);
    EXPECT_EQ(0, probe.last.pointerId);
}

TEST_F(PointerTest, ButtonClicksReachListenersThroughTheLabelUnlessNotInteractable) {
    Engine::UiImage& image = MakeImage("button", canvas.Object(), Vec2(0, 0), Vec2(200, 80));
    auto& button = image.Object().AddComponent<Engine::UiButton>();
    Engine::SceneObject& label = Make("label", &image.GetTransform());
    label.AddComponent<Engine::UiRect>().Stretch();
    label.AddComponent<Engine::UiText>().text = "Start";  // texts let the pointer through

    struct Counter {
        int clicks = 0;
        void Clicked() { ++clicks; }
    } counter;
    button.AddListener(Engine::Delegate<void()>::Bind<&Counter::Clicked>(&counter));
    button.AddListener(Engine::Delegate<void()>::Bind<&Counter::Clicked>(&counter));
    EXPECT_EQ(1u, button.ListenerCount()) << "an equal listener is added once";

    // The drag stays within the button, which spans x 260 to 460 and y 600 to 680, so its release
    // also counts as a click.
    script.Tap(0, Vec2(360, 640))
        .Drag(3, Vec2(300, 640), Vec2(420, 650), 4)
        .Tap(10, Vec2(360, 640))
        .Tap(14, Vec2(360, 640));
    Run(9);
    EXPECT_EQ(2, counter.clicks) << "a tap, and a drag released on the button";

    // The group sits on the canvas, yet it blocks the button below it. The tap in frame 10 falls
    // into this run, frames 9 to 12.
    canvas.Object().AddComponent<Engine::CanvasGroup>().interactable = false;
    Run(4);
    EXPECT_EQ(2, counter.clicks);

    canvas.GetComponent<Engine::CanvasGroup>()->interactable = true;
    // The group is interactable again, so only the removal can keep the tap in frame 14 from
    // counting.
    button.RemoveListener(Engine::Delegate<void()>::Bind<&Counter::Clicked>(&counter));
    Run(4);
    EXPECT_EQ(2, counter.clicks) << "removed through an equal delegate";
}

TEST_F(PointerTest, PressesMissingTheUiGoThroughTheCameraRayToTheWorld) {
    Engine::SceneObject& camObject = Make("camera");
    camObject.GetTransform().SetPosition(Engine::Vec3(0, 0, -10));
    Engine::Camera& camera = camObject.AddComponent<Engine::Camera>();
    camera.cullingMask = 1u << 10;
    Engine::SceneObject& block = Make("block3d");
    block.AddComponent<PointerProbe>(calls, "world");
    std::vector<uint32_t> masks;
    // Captures locals by reference, so it may be called only while this test body runs.
    driver.pointers.worldQuery = [&](const Engine::Ray& ray, uint32_t mask) -> Engine::SceneObject* {
        masks.push_back(mask);
        // Hit when the ray passes within 1 unit of the origin.
        Engine::Vec3 toOrigin = -ray.origin;
        // Distance from the origin to the ray, for a direction of length 1. From (0, 0, -10) along
        // (0, 0, 1), `along` is 10 and nothing remains, so it is a hit.
        float along = glm::dot(toOrigin, ray.direction);
        return glm::length(toOrigin - ray.direction * along) < 1.0f ? &block : nullptr;
    };
    // Spans y 1040 to 1240, so the tap at 1140 lands on it and never becomes a ray; the tap at
    // (10, 10) misses the panel and the block.
    MakeImage("panel", canvas.Object(), Vec2(0, 500), Vec2(720, 200));
    script.Drag(0, Vec2(360, 640), Vec2(360, 700), 2).Tap(5, Vec2(360, 1140)).Tap(8, Vec2(10, 10));
    Run(10);
    EXPECT_EQ((Calls{"world.down", "world.begin", "world.drag", "world.drag", "world.end", "world.up",
                     "world.click"}),
              calls.calls)
        << "the tap on the panel and the miss reach nothing";
    ASSERT_FALSE(masks.empty());
    EXPECT_EQ(1u << 10, masks.front()) << "the camera's culling mask selects the layers";
}

}  // namespace
}  // namespace Fennel::Test
