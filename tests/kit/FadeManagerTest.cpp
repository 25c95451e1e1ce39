/*
 * Checks screen fades frame by frame: how alpha moves, when the image blocks the pointer, when the
 * loading indicator shows and when callbacks run. Most tests drive a hand-built FadeManager
 * through Close, Open and CloseAndOpen, or await its routines from a coroutine; the rest cover the
 * self-built simple overlay and the choice of template. The expected tick counts share one rule: a
 * fade writes its first step inside the starting call, and a frame counts as 1/60 s of the
 * duration, so a full fade ends after ceil(duration * 60) + 1 frames.
 */
#include "kit/ui/FadeManager.h"
#include "kit/ui/FadeManagerSimple.h"
#include "kit/ui/KitUiComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"

#include "tests/support/SceneFixture.h"

#include <string>
#include <vector>

namespace Fennel::Test {
namespace {

using CommonFennelHC::FadeManager;
using CommonFennelHC::FadeManagerSimple;

// A fade over a full-screen image, open at the start, with a hidden loading indicator.
class FadeManagerTest : public SceneFixture {
protected:
    FadeManagerTest() {
        Engine::SceneObject& root = Make("Fade");
        root.AddComponent<Engine::Canvas>();
        Engine::SceneObject& front = Make("Image", &root.GetTransform());
        image = &front.AddComponent<Engine::UiImage>();
        // Alpha starts at 1 and the three channels differ, so a test can tell that init() cleared
        // the alpha and left the colour alone.
        image->colour = {0.1f, 0.2f, 0.3f, 1.0f};
        loading = &Make("Loading", &root.GetTransform());
        loading->SetActive(false);
        fade = &root.AddComponent<FadeManager>();
        // The image and the indicator have to be assigned before init(), which already writes to
        // the image.
        fade->image = image;
        fade->loadingObj = loading;
        fade->init();
        Frames(1);
    }

    float Alpha() const { return image->colour.a; }
    bool Blocking() const { return image->raycastTarget; }
    // Runs frames until `done` is set (at most `limit`); returns how many it took.
    int TicksUntil(const bool& done, int limit = 200) {
        // Takes the flag by reference because a fade's callback sets it while frames run. If it
        // never comes, the limit is returned and the caller's tick count fails instead of the loop
        // hanging.
        int ticks = 0;
        while (!done && ticks < limit) {
            Frames(1);
            ++ticks;
        }
        return ticks;
    }

    Engine::UiImage* image = nullptr;
    Engine::SceneObject* loading = nullptr;
    FadeManager* fade = nullptr;
};

TEST_F(FadeManagerTest, AFullCloseTakesTwentyFourTicksAndOvershootsBeforeTheExactTarget) {
    EXPECT_EQ(0.0f, Alpha());
    EXPECT_FALSE(Blocking());
    EXPECT_FLOAT_EQ(0.3f, image->colour.b) << "init keeps the image's colour";
    bool closed = false;
    fade->Close([&] { closed = true; }, 0.37f);
    EXPECT_TRUE(Blocking()) << "the pointer is caught from the first tick";
    // Close() has already written the first step, so the list starts with that value, before a
    // frame has run.
    std::vector<float> written{Alpha()};
    int ticks = 0;
    while (!closed && ticks < 100) {
        Frames(1);
        ++ticks;
        // The closing frame is left out since it writes the exact target. That leaves 1 value from
        // Close() and 23 from frames, 24 in all.
        if (!closed) written.push_back(Alpha());
    }
    EXPECT_EQ(24, ticks);
    ASSERT_EQ(24u, written.size());
    const float step = 1.0f / (0.37f * 60.0f);
    for (size_t i = 0; i < written.size(); ++i)
        EXPECT_NEAR(step * float(i + 1), written[i], 1e-5f) << i;
    // With a step of 1 / 22.2, about 0.045, the 22nd value is 0.991, the 23rd 1.036 and the 24th
    // 1.081. Alpha passes 1 for two ticks before it is set to exactly 1.
    EXPECT_LT(written[21], 1.0f);
    EXPECT_GT(written[22], 1.0f);
    EXPECT_GT(written[23], 1.0f);
    EXPECT_EQ(1.0f, Alpha());
    EXPECT_EQ(1.0f, fade->setColor.a);
    EXPECT_TRUE(Blocking()) << "a closed screen keeps blocking";
    EXPECT_FALSE(loading->ActiveSelf());
}

TEST_F(FadeManagerTest, FadesWithNothingToDoOrNoDurationEndInOneTick) {
    // startClosed sets the screen before the fade and open picks its direction. The first two
    // cases have no distance to cover, the other three no time to cover it in.
    struct Case {
        const char* name;
        bool startClosed, open;
        float dur;
    };
    const Case cases[] = {
        {"opening an open screen", false, true, 0.37f}, {"closing a closed screen", true, false, 0.37f},
        {"closing in no time", false, false, 0.0f},     {"closing in negative time", false, false, -1.0f},
        {"opening in no time", true, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.startClosed) {
            fade->SetAlphaOne();
        } else {
            fade->SetAlphaZero();
        }
        int calls = 0;
        auto cb = [&] { ++calls; };
        if (c.open) {
            fade->Open(cb, c.dur);
        } else {
            fade->Close(cb, c.dur);
        }
        // Even opening an already open screen blocks the pointer until its single tick has run.
        EXPECT_TRUE(Blocking()) << "while the tick runs";
        Frames(1);
        EXPECT_EQ(1, calls);
        EXPECT_EQ(c.open ? 0.0f : 1.0f, Alpha());
        EXPECT_EQ(!c.open, Blocking());
        // Further frames would expose a callback that repeats after the fade has ended.
        Frames(3);
        EXPECT_EQ(1, calls);
    }
}

TEST_F(FadeManagerTest, TheLoadingIndicatorShowsOnceClosedAndHidesAsOpeningStarts) {
    bool closed = false;
    fade->Close(
        [&] {
            closed = true;
            EXPECT_EQ(1.0f, Alpha()) << "fully closed";
            EXPECT_TRUE(loading->ActiveSelf()) << "shown before the callback";
        },
        0.37f, true);
    // The fade needs 24 ticks, so the indicator must stay hidden through 23 frames and appear in
    // the next one.
    for (int i = 0; i < 23; ++i) {
        Frames(1);
        ASSERT_FALSE(loading->ActiveSelf()) << "tick " << i;
    }
    Frames(1);
    ASSERT_TRUE(closed);
    EXPECT_TRUE(loading->ActiveSelf());

    // An empty callback is allowed. The first step is taken inside the call, leaving alpha near
    // 0.955.
    fade->Open({}, 0.37f);
    EXPECT_FALSE(loading->ActiveSelf()) << "at once";
    EXPECT_GT(Alpha(), 0.9f);

    // Without the request it stays hidden; an instant close shows it.
    closed = false;
    fade->Close([&] { closed = true; }, 0.37f);
    TicksUntil(closed);
    EXPECT_FALSE(loading->ActiveSelf());
    fade->SetAlphaOne();
    EXPECT_TRUE(loading->ActiveSelf());
}

TEST_F(FadeManagerTest, CloseAndOpenReportsTheClosedScreenThenOpensAtTheSameSpeed) {
    // 0.21 s covers a full fade in ceil(12.6) + 1 = 14 ticks; the default duration would take 23.
    int closedCalls = 0;
    fade->CloseAndOpen(
        [&] {
            ++closedCalls;
            EXPECT_EQ(1.0f, Alpha());
        },
        0.21f);
    int ticks = 0;
    while (closedCalls == 0 && ticks < 100) {
        Frames(1);
        ++ticks;
    }
    EXPECT_EQ(14, ticks);
    EXPECT_FALSE(loading->ActiveSelf()) << "never through the indicator's close";
    EXPECT_LT(Alpha(), 1.0f) << "opening began in the same tick";
    ticks = 0;
    // Comparing with exactly 0 is deliberate: the opening steps below zero (13 steps of 1 / 12.6
    // give about -0.03) before the last tick writes 0. Its first step came in the tick that ended
    // the close, so 14 more frames remain.
    while (Alpha() != 0.0f && ticks < 100) {
        Frames(1);
        ++ticks;
    }
    EXPECT_EQ(14, ticks);
    EXPECT_FALSE(Blocking());
    // Long enough for a second close or a repeated callback to show up.
    Frames(30);
    EXPECT_EQ(1, closedCalls);
    EXPECT_EQ(0.0f, Alpha());
}

TEST_F(FadeManagerTest, ACloseDuringAnOpenDropsTheOpenAndTurnsBackFromWhereItStands) {
    fade->SetAlphaOne();
    bool opened = false;
    fade->Open([&] { opened = true; }, 0.37f);
    // One step in Open() and ten in frames make 11 steps of 0.045, so alpha stands near 0.505 when
    // the close cuts in.
    Frames(10);
    const float from = Alpha();
    ASSERT_GT(from, 0.4f);
    ASSERT_LT(from, 0.6f);
    bool closed = false;
    fade->Close([&] { closed = true; }, 0.37f);
    const float step = (1.0f - from) / (0.37f * 60.0f);
    EXPECT_NEAR(from + step, Alpha(), 1e-5f) << "the step covers only what is left";
    // The step shrinks with the distance left, so the count of ticks is a full fade's.
    EXPECT_EQ(24, TicksUntil(closed));
    // The dropped open would have ended within these frames, so its callback must stay silent for
    // good.
    Frames(30);
    EXPECT_FALSE(opened);
    EXPECT_EQ(1.0f, Alpha());
    EXPECT_TRUE(Blocking());
}

// Makes both fade routines first, then awaits them in turn, as a level swap
// would, noting the screen as each one ends.
Engine::Routine CloseThenOpen(FadeManager& fade, CallLog& log) {
    // Each line records the alpha, plus \" loading\" while the indicator is visible. Both
    // referenced arguments have to outlive the coroutine, which reads them again after each wait.
    auto note = [&](const char* what) {
        log.Add(std::string(what) + " alpha " + std::to_string(fade.setColor.a) +
                (fade.loadingObj->ActiveSelf() ? " loading" : ""));
    };
    Engine::Routine close = fade.CorClose(0.37f, true);
    // Made while the screen is still open. It has to take its starting alpha when it runs, or it
    // would find nothing to open and end far too early.
    Engine::Routine open = fade.CorOpen(0.37f);
    note("made");
    co_await close;
    note("closed");
    co_await open;
    note("opened");
}

// Adds nothing of its own; it gives the test a component to start a routine on.
class RoutineHost : public Engine::Component {};

TEST_F(FadeManagerTest, TheAwaitedFadesStartWhenTheirRoutinesRunNotWhenTheyAreMade) {
    Engine::Routine idle = fade->CorClose(0.37f);
    Frames(3);
    EXPECT_EQ(0.0f, Alpha()) << "a routine not yet run fades nothing";
    EXPECT_FALSE(Blocking());
    // Drops the routine that never ran, so that only the pair started below drives the screen.
    idle = Engine::Routine();

    RoutineHost& host = Make("host").AddComponent<RoutineHost>();
    // StartRoutine runs the coroutine up to its first wait, so \"made\" is logged and the close's
    // first step written before the loop starts.
    Engine::RoutineHandle h = host.StartRoutine(CloseThenOpen(*fade, calls));
    EXPECT_TRUE(Blocking());
    EXPECT_GT(Alpha(), 0.0f) << "the close took its first step";
    std::vector<int> endedAt;
    for (int frame = 1; frame <= 100 && scene.Routines().IsRunning(h); ++frame) {
        const size_t before = calls.calls.size();
        Frames(1);
        // Notes the frame in which a line was added. The close ends in frame 24 and is seen in 25,
        // where the open starts; that one ends in 49 and is seen in 50.
        if (calls.calls.size() > before) endedAt.push_back(frame);
    }
    EXPECT_EQ((std::vector<std::string>{"made alpha 0.000000", "closed alpha 1.000000 loading",
                                        "opened alpha 0.000000"}),
              calls.calls);
    // 24 ticks each; a waiter sees its fade's end in the frame after.
    EXPECT_EQ((std::vector<int>{25, 50}), endedAt) << "one full fade after the other";
    EXPECT_FALSE(Blocking());
}

TEST_F(FadeManagerTest, TheSimpleFadeBuildsItsOwnBlackOverlayAndStartsClosed) {
    FadeManagerSimple* simple = FadeManagerSimple::Instance();
    ASSERT_NE(nullptr, simple);
    EXPECT_EQ(simple, FadeManagerSimple::Instance());
    Engine::SceneObject& o = simple->Object();
    EXPECT_EQ("SimpleFadeCanvas", o.Name());
    ASSERT_NE(nullptr, o.GetComponent<Engine::Canvas>());
    EXPECT_EQ(900, o.GetComponent<Engine::Canvas>()->sortingOrder);
    const Engine::CanvasScaler* scaler = o.GetComponent<Engine::CanvasScaler>();
    ASSERT_NE(nullptr, scaler);
    EXPECT_EQ(Engine::Vec2(750, 1335), scaler->referenceResolution);
    EXPECT_EQ(0.0f, scaler->matchWidthOrHeight);
    Engine::UiImage& front = *simple->image;
    EXPECT_EQ("FadeFrontImage", front.Object().Name());
    EXPECT_EQ((Engine::Rgba{0, 0, 0, 1}), front.colour);
    EXPECT_TRUE(front.raycastTarget);
    EXPECT_EQ(1.0f, simple->setColor.a);
    Engine::UiRect& rect = front.Rect();
    // Anchors at opposite corners with zero offsets stretch the image over its whole parent,
    // whatever the screen size.
    EXPECT_EQ(Engine::Vec2(0, 0), rect.AnchorMin());
    EXPECT_EQ(Engine::Vec2(1, 1), rect.AnchorMax());
    EXPECT_EQ(Engine::Vec2(0, 0), rect.OffsetMin());
    EXPECT_EQ(Engine::Vec2(0, 0), rect.OffsetMax());

    bool opened = false;
    simple->Open([&] { opened = true; });
    // 0.366 * 60 is 21.96, rounded up to 22, plus the tick that writes the exact target. The
    // overlay starts closed, so this is a full fade.
    EXPECT_EQ(23, TicksUntil(opened)) << "the default 0.366 s";
    EXPECT_FALSE(front.raycastTarget);
}

class FadeTemplateTest : public SceneFixture {
protected:
    FadeTemplateTest() {
        // The component types have to be registered before a template that uses them can be built.
        Engine::RegisterUiComponents(Engine::ComponentRegistry::Global());
        CommonFennelHC::RegisterKitUiComponents(Engine::ComponentRegistry::Global());
    }
    ~FadeTemplateTest() override {
        // The template library is global and outlives the test, so its content root is put back
        // for whatever runs next.
        Engine::TemplateLibrary::Global().SetContentRoot(FENNEL_CONTENT_DIR_FOR_TESTS);
    }
};

TEST_F(FadeTemplateTest, TheCustomTemplateComesFirstWhenItLoads) {
    struct Case {
        const char* root;
        const char* made;
    };
    // Each root is paired with the name of the fade it should yield; \"broken\" has to fall back
    // to the default one.
    const Case cases[] = {{"custom", "CustomFade"}, {"default", "DefaultFade"}, {"broken", "DefaultFade"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        Engine::TemplateLibrary::Global().SetContentRoot(std::string(FENNEL_KIT_TEST_DATA_DIR) + "/" +
                                                         c.root);
        FadeManager* fade = FadeManager::Instance();
        ASSERT_NE(nullptr, fade);
        EXPECT_EQ(fade, FadeManager::Instance()) << "one instance";
        EXPECT_EQ(c.made, fade->Object().Name());
        EXPECT_EQ(0.0f, fade->image->colour.a) << "starts open";
        EXPECT_FALSE(fade->image->raycastTarget);
        EXPECT_FALSE(fade->loadingObj->ActiveSelf()) << "as the template has it";
        // Instance() keeps returning the living fade, so it is destroyed and a frame run before
        // the next root is tried.
        Engine::Destroy(fade->Object());
        Frames(1);
    }
}

}  // namespace
}  // namespace Fennel::Test
