/*
 * Runs coroutines on a component of a test scene and checks when they advance, how they end and
 * what happens to their exceptions. The small routines at the top report through pointers to a
 * test's locals or its call log. Starting a routine runs it to its first wait at once, and each
 * call of Frames then moves the scene on at 60 frames per second. A routine depends on its host:
 * destroying or deactivating the host ends it.
 */
#include "tests/support/SceneFixture.h"

#include <stdexcept>

namespace Fennel::Test {
namespace {

using Engine::NextFrame;
using Engine::Routine;
using Engine::Time;
using Engine::Wait;
using Engine::WaitRealtime;

// Carries no behaviour; routines just need a component to run on.
struct Host : Engine::Component {};

// Sets a flag when the routine's frame is destroyed, however it ended.
struct Sentinel {
    bool* destroyed;
    ~Sentinel() { *destroyed = true; }
};

// The wait follows each step, so the routine lives one frame longer than its last step: with n = 3
// it counts at the start and in frames 1 and 2, and ends in frame 3.
Routine Count(int* steps, int n) {
    for (int i = 0; i < n; ++i) {
        ++*steps;
        co_await NextFrame();
    }
}

Routine RecordFrameAfterWait(float seconds, uint64_t* frame) {
    co_await Wait(seconds);
    *frame = Time::FrameCount();
}

Routine Child(CallLog* log) {
    log->Add("child start");
    co_await Wait(0.5f);
    log->Add("child end");
}

Routine Parent(CallLog* log) {
    log->Add("parent start");
    co_await Child(log);
    log->Add("parent end");
}

// The loop has no exit, so the sentinel fires only when the routine is ended from outside.
Routine Forever(bool* destroyed, int* steps) {
    Sentinel s{destroyed};
    for (;;) {
        ++*steps;
        co_await NextFrame();
    }
}

Routine Instant() {
    co_return;
}

Routine ManyInstantChildren(int n, int* done) {
    for (int i = 0; i < n; ++i)
        co_await Instant();
    *done = n;
}

// The wait comes first so that the exception is thrown during a frame and not inside StartRoutine.
Routine Throws() {
    co_await NextFrame();
    throw std::runtime_error("routine failed");
}

Routine CatchesChild(bool* caught) {
    try {
        co_await Throws();
    } catch (const std::runtime_error&) {
        *caught = true;
    }
}

Routine Ticks(int n, bool* finished) {
    for (int i = 0; i < n; ++i)
        co_await Wait(1.0f / 60.0f);
    *finished = true;
}

class RoutineTest : public SceneFixture {
protected:
    Host& host = Make("host").AddComponent<Host>();
};

TEST_F(RoutineTest, FirstStepRunsAtStartThenOncePerFrame) {
    int steps = 0;
    host.StartRoutine(Count(&steps, 5));
    EXPECT_EQ(1, steps);
    Frames(1);
    EXPECT_EQ(2, steps);
    // Three of these frames bring the steps to 5, the next one ends the routine, and the rest find
    // nothing to run.
    Frames(10);
    EXPECT_EQ(5, steps);
    EXPECT_EQ(0u, scene.Routines().Count());
}

TEST_F(RoutineTest, WaitsUseScaledTime) {
    struct Case {
        float scale;
        float seconds;
        uint64_t frames;  // at 60 fps
    };
    // The frames are seconds * 60 / scale, so one second at half speed takes 120. A wait of zero
    // still takes one frame.
    const Case cases[] = {
        {1.0f, 1.0f, 60}, {0.5f, 1.0f, 120}, {2.0f, 1.0f, 30}, {1.0f, 0.0f, 1}, {1.0f, 0.1f, 6}};
    for (const Case& c : cases) {
        Time::SetScale(c.scale);
        Frames(1);  // the new scale applies from this frame on
        uint64_t start = Time::FrameCount(), end = 0;
        host.StartRoutine(RecordFrameAfterWait(c.seconds, &end));
        // Enough for the longest case, 120 frames.
        Frames(200);
        EXPECT_EQ(c.frames, end - start) << "scale " << c.scale << ", wait " << c.seconds;
    }
}

TEST_F(RoutineTest, OneTickWaitsOfASixtiethTakeOneFrameEach) {
    bool finished = false;
    // Rounding in the summed time must not stretch any of the 24 waits to a second frame, or the
    // total would exceed 24.
    host.StartRoutine(Ticks(24, &finished));
    Frames(23);
    EXPECT_FALSE(finished);
    Frames(1);
    EXPECT_TRUE(finished);
}

TEST_F(RoutineTest, RealtimeWaitsIgnoreTheTimeScale) {
    Time::SetScale(0.0f);
    Frames(1);
    bool scaledDone = false, realDone = false;
    // Parameters are copied into the coroutine's frame, while captures would stay in the lambda
    // object, which would then have to outlive the routine.
    auto waitScaled = [](bool* done) -> Routine {
        co_await Wait(0.5f);
        *done = true;
    };
    auto waitReal = [](bool* done) -> Routine {
        co_await WaitRealtime(0.5f);
        *done = true;
    };
    host.StartRoutine(waitScaled(&scaledDone));
    host.StartRoutine(waitReal(&realDone));
    // 30 frames are the 0.5 s of real time, while scaled time stands still.
    Frames(30);
    EXPECT_TRUE(realDone);
    EXPECT_FALSE(scaledDone);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
    host.StartRoutine(Parent(&calls));
    EXPECT_EQ((std::vector<std::string>{"parent start", "child start"}), calls.calls);
    // The child's 0.5 s take 30 frames, so one frame before that neither routine has moved. The
    // child's end and the parent's next line then fall in the same frame.
    Frames(29);
    EXPECT_EQ(2u, calls.calls.size());
    Frames(1);
    EXPECT_EQ((std::vector<std::string>{"parent start", "child start", "child end", "parent end"}),
              calls.calls);
}

TEST_F(RoutineTest, LongChainsOfInstantChildrenKeepTheStackFlat) {
    int done = 0;
    // All children finish within StartRoutine, without a frame passing. If each one resumed its
    // parent through a nested call, 200000 of them would exhaust the stack.
    host.StartRoutine(ManyInstantChildren(200000, &done));
    EXPECT_EQ(200000, done);
}

TEST_F(RoutineTest, EndsWhenItsHostIsDestroyed) {
    bool destroyed = false;
    int steps = 0;
    host.StartRoutine(Forever(&destroyed, &steps));
    Frames(2);
    Engine::Destroy(host.Object());
    Frames(1);
    EXPECT_TRUE(destroyed);
    // Destruction waits for the end of the frame, so the routine may step once more before it
    // goes; the count is read only afterwards.
    int after = steps;
    Frames(3);
    EXPECT_EQ(after, steps);
    EXPECT_EQ(0u, scene.Routines().Count());
}

TEST_F(RoutineTest, EndsWhenItsHostBecomesInactive) {
    bool destroyed = false;
    int steps = 0;
    auto& parent = Make("parent");
    host.GetTransform().SetParent(&parent.GetTransform());
    host.StartRoutine(Forever(&destroyed, &steps));
    // Unlike destruction, deactivation ends the routine at once, even when it comes from a parent
    // object.
    parent.SetActive(false);
    EXPECT_TRUE(destroyed);
    parent.SetActive(true);
    Frames(3);
    EXPECT_EQ(1, steps) << "reactivation does not bring it back";
}

TEST_F(RoutineTest, StartOnAnInactiveHostLogsAndDoesNotRun) {
    host.Object().SetActive(false);
    int steps = 0;
    Engine::RoutineHandle h = host.StartRoutine(Count(&steps, 3));
    EXPECT_FALSE(h);
    EXPECT_EQ(0, steps);
    EXPECT_EQ(1u, log.Count(Engine::LogLevel::Error, "inactive"));
}

TEST_F(RoutineTest, StopEndsOnlyThatRoutine) {
    bool aDestroyed = false, bDestroyed = false;
    int aSteps = 0, bSteps = 0;
    Engine::RoutineHandle a = host.StartRoutine(Forever(&aDestroyed, &aSteps));
    host.StartRoutine(Forever(&bDestroyed, &bSteps));
    host.StopRoutine(a);
    EXPECT_TRUE(aDestroyed);
    Frames(2);
    // The stopped routine has only its step from the start, the other one that and two frames
    // more.
    EXPECT_EQ(1, aSteps);
    EXPECT_EQ(3, bSteps);
    EXPECT_FALSE(bDestroyed);
    host.StopAllRoutines();  // before the locals it writes to go
    EXPECT_TRUE(bDestroyed);
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutineAndIsLogged) {
    int steps = 0;
    host.StartRoutine(Throws());
    host.StartRoutine(Count(&steps, 3));
    Frames(3);
    EXPECT_EQ(1u, log.Count(Engine::LogLevel::Error, "routine failed"));
    // The failure of one routine leaves the other on the same host to run all its steps.
    EXPECT_EQ(3, steps);
    EXPECT_EQ(0u, scene.Routines().Count());
}

TEST_F(RoutineTest, AChildsExceptionReachesItsParent) {
    bool caught = false;
    host.StartRoutine(CatchesChild(&caught));
    Frames(1);
    EXPECT_TRUE(caught);
    // An exception the parent catches counts as handled and is not logged.
    EXPECT_EQ(0u, log.Count(Engine::LogLevel::Error));
}

TEST_F(RoutineTest, ARoutineStartedDuringThePassWaitsForTheNextFrame) {
    int steps = 0;
    auto starter = [](Host* h, int* s) -> Routine {
        co_await NextFrame();
        h->StartRoutine(Count(s, 3));  // first step now, the next one a frame later
    };
    host.StartRoutine(starter(&host, &steps));
    Frames(1);
    // The new routine made its first step inside StartRoutine. If the running pass picked it up as
    // well, this would be 2.
    EXPECT_EQ(1, steps);
    Frames(1);
    EXPECT_EQ(2, steps);
}

}  // namespace
}  // namespace Fennel::Test
