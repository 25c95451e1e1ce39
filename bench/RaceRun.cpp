/*
 * Plays one race in a fresh engine session and records the cost of each frame after the scripted
 * steps. RunRace stores a save record naming the level, loads the main scene and lets a script
 * runner play the plan's steps until the race has started. It then drops the runner and steps the
 * driver itself, so that the script and its recorder do not weigh on the measured frames.
 * GoalWatch carries the arrivals across that change: first it is fed what the recorder noted, then
 * it listens to the game's events.
 */
#include "bench/RaceRun.h"

#include "app/ScriptRunner.h"
#include "bench/AllocationCounter.h"
#include "bench/PhysicsRecorder.h"
#include "core/GameState.h"
#include "core/Player.h"
#include "core/Singleton.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/WindowHost.h"
#include "engine/store/PlayerStore.h"
#include "engine/time/Time.h"
#include "game/GameStartup.h"
#include "game/data/Car.h"
#include "game/data/NPC.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>

namespace Fennel::Bench {
namespace {

using Clock = std::chrono::steady_clock;

// As the autoplay tool has it.
constexpr double kRaceTimeout = 150.0;    // seconds of game time a race may last
constexpr uint64_t kFadeOpenFrames = 30;  // the fade after a level load
// Arrivals and the timeout are checked only this often, so the frames come in multiples of 30 and
// up to 29 may follow the second arrival.
constexpr uint64_t kFramesPerLook = 30;   // frames between looks at the arrivals
constexpr double kFrame = 1.0 / 60.0;     // seconds per headless frame

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Times as the channel recorder notes them.
double Noted(double t) {
    // To the nearest tenth of a millisecond: 12.34567 becomes 12.3457. Arrivals heard by GoalWatch
    // thus match those taken from the recorder.
    return std::round(t / 1e-4) * 1e-4;
}
double Rounded(double v) {
    return std::round(v * 100.0) / 100.0;
}

std::string SaveRecordFor(int levelIndex) {
    return "{\"LevelNum\":" + std::to_string(levelIndex) + ",\"NextLevelList\":[],\"PrevLevelIndex\":-1}";
}

// Watches the goal line and the race's end from the race start on, as the
// autoplay tool reads them from its recorder.
class GoalWatch {
public:
    GoalWatch(std::string player, std::string npc, double start)
        : player_(std::move(player)), npc_(std::move(npc)), start_(start) {
        GameEvent& e = Singleton::Events();
        e.OnHitGoalLine.AddListener<&GoalWatch::OnHitGoalLine>(this);
        e.RaceEnd.AddListener<&GoalWatch::OnRaceEnd>(this);
    }
    // The listeners hold this object's address, so they must be removed before it goes; for the
    // same reason it cannot be copied.
    ~GoalWatch() {
        GameEvent& e = Singleton::Events();
        e.OnHitGoalLine.RemoveListener<&GoalWatch::OnHitGoalLine>(this);
        e.RaceEnd.RemoveListener<&GoalWatch::OnRaceEnd>(this);
    }
    GoalWatch(const GoalWatch&) = delete;
    GoalWatch& operator=(const GoalWatch&) = delete;

    // Keeps each car's first arrival and ignores those before the race start. Which car was first
    // follows from the order of the calls, not from the times, so arrivals must be passed in the
    // order they happened.
    void Arrived(const std::string& car, double time) {
        if (time < start_) return;
        if (car == player_ && playerAt < 0.0) playerAt = time;
        if (car == npc_ && npcAt < 0.0) npcAt = time;
        if (first.empty() && (car == player_ || car == npc_)) first = car;
    }
    bool BothArrived() const { return playerAt >= 0.0 && npcAt >= 0.0; }
    bool PlayerFirst() const { return first == player_; }

    double playerAt = -1.0, npcAt = -1.0;
    std::string first;
    bool raceEnded = false;

private:
    void OnHitGoalLine(Car* car) {
        if (car) Arrived(car->Object().Name(), Noted(Engine::Time::ScaledTime()));
    }
    void OnRaceEnd() { raceEnded = true; }

    std::string player_, npc_;
    double start_;
};

// Adds the time the frame's drawing stage takes (the UI batch, and the GL calls
// in a window) to `seconds`.
void TimeDrawing(Engine::Runtime& session, double& seconds) {
    Engine::EngineLoop& loop = session.Loop();
    // The old function is copied into the new one before it is replaced. `seconds` is held by
    // reference and must outlive the last frame drawn.
    loop.render = [draw = loop.render, &seconds] {
        const Clock::time_point a = Clock::now();
        draw();
        seconds += Seconds(a, Clock::now());
    };
}

// Presents every drawn frame, as the window game does after each frame.
void PresentEachFrame(Engine::Runtime& session, Engine::WindowHost& host) {
    Engine::EngineLoop& loop = session.Loop();
    loop.render = [draw = loop.render, &host] {
        draw();
        host.GetWindow().Present();
    };
}

}  // namespace

// On failure `error` is set and the outcome returns early, without frames or a wall time.
RaceOutcome RunRace(const RacePlan& plan, const RaceOptions& options) {
    RaceOutcome out;
    const Clock::time_point begin = Clock::now();
    {
        Engine::Runtime session(GameRuntime(Engine::PlayerStore::InMemory(), plan.seed));
        Engine::PlayerStore::Active().SetString("SaveData", SaveRecordFor(plan.levelIndex));
        if (options.window) {
            session.Driver().renderer = &options.window->GetRenderer();
            PresentEachFrame(session, *options.window);
        } else {
            session.Driver().overlayWithoutRenderer = true;  // the frame as a window has it, but the GL calls
        }
        double drawing = 0.0;
        // Wrapped after PresentEachFrame, so that in a window the drawing time includes
        // presenting.
        TimeDrawing(session, drawing);
        if (!session.LoadScene(kMainScene)) {
            out.error = "the main scene does not load";
            return out;
        }
        double start = -1.0;
        std::string playerName, npcName;
        std::optional<GoalWatch> watch;
        {
            App::ScriptRunner runner(session);
            runner.SetKeepRacing(true);
            if (!runner.WaitFor("OnLevelLoaded", 10.0)) {
                out.error = "no level was loaded";
                return out;
            }
            runner.Frames(kFadeOpenFrames);
            if (!runner.Run(plan.steps)) {
                out.error = runner.Errors().empty() ? "the level does not load" : runner.Errors().front();
                return out;
            }
            // The steps may already have started the race; only if they have not is it waited for,
            // and the time is then read again.
            start = runner.Recorder().TimeOf("RaceStart");
            if (start < 0.0 && !runner.WaitFor("RaceStart", 30.0)) {
                out.error = "the race never started";
                return out;
            }
            start = runner.Recorder().TimeOf("RaceStart");
            Player* player = Singleton::Entities().GetSingleton<Player>();
            NPC* npc = Singleton::Entities().GetSingleton<NPC>();
            // Without a car the name is empty and its arrival is not expected to be seen, so the
            // loop below runs until the timeout.
            playerName = player && player->car ? player->car->Object().Name() : "";
            npcName = npc && npc->Car ? npc->Car->Object().Name() : "";
            // From here on the race is watched without the recorder (and its allocations).
            watch.emplace(playerName, npcName, start);
            for (const auto& raise : runner.Recorder().Raises()) {
                if (raise.channel == "OnHitGoalLine" && !raise.args.empty() && raise.args[0].is_string()) {
                    watch->Arrived(raise.args[0].get<std::string>(), raise.time);
                }
            }
            watch->raceEnded = runner.Recorder().Count("RaceEnd") > 0;
            // Rounded because the division may land just beside a whole number: 1.5 s into the
            // race are 90 frames.
            out.raceFramesInSteps =
                static_cast<uint64_t>(std::llround((Engine::Time::ScaledTime() - start) / kFrame));
        }
        session.Driver().script = nullptr;  // the runner's input is gone with it

        std::unique_ptr<PhysicsRecorder> recorder;
        if (options.recording) {
            recorder = std::make_unique<PhysicsRecorder>(*Engine::PhysicsWorld::Of(session.GetScene()));
        }
        // Room for about 9030 frames, 150 s at 60 per second and one look more, so the list need
        // not grow during the race.
        out.frames.reserve(static_cast<size_t>(kRaceTimeout / kFrame) + kFramesPerLook);
        Engine::FrameDriver& driver = session.Driver();
        while (!watch->BothArrived() && Engine::Time::ScaledTime() - start < kRaceTimeout) {
            for (uint64_t i = 0; i < kFramesPerLook; ++i) {
                // The rules stop the cars at the first arrival: kept racing, so both are timed.
                const bool ended = watch->raceEnded;
                if (ended) {
                    if (GameState* state = Singleton::Entities().GetSingleton<GameState>())
                        state->IsIngame = true;
                }
                const double raceTime = Engine::Time::ScaledTime() - start;
                if (options.sampleAllocations) StartAllocationSampling();
                // The count is read after sampling starts and the clock innermost, so neither the
                // sampling's setup nor the counting is charged to the frame.
                const uint64_t allocations = AllocationCount();
                drawing = 0.0;
                const Clock::time_point a = Clock::now();
                driver.RunFrame(kFrame);
                const Clock::time_point b = Clock::now();
                const uint64_t made = AllocationCount() - allocations;
                // `ended` was read before the frame: the frame during which the race ends is Goal,
                // those before it Racing and those after it Rollout. If the steps already reached
                // the end, there is no Goal frame.
                const RaceFrame::Phase phase = ended              ? RaceFrame::Rollout
                                               : watch->raceEnded ? RaceFrame::Goal
                                                                  : RaceFrame::Racing;
                StopAllocationSampling(phase == RaceFrame::Racing ? "racing frames"
                                       : phase == RaceFrame::Goal ? "goal frames"
                                                                  : "rollout frames");
                if (phase == RaceFrame::Goal && recorder) {
                    recorder->Recording().raceEndOp = recorder->Recording().ops.size();
                }
                out.frames.push_back({Seconds(a, b), drawing, raceTime, made, phase});
            }
        }
        // The recorder was made on this session's physics world, so it is let go while the session
        // still lives.
        if (recorder) {
            *options.recording = std::move(recorder->Recording());
            recorder.reset();
        }
        if (watch->playerAt >= 0.0) out.raceTime = Rounded(watch->playerAt - start);
        if (watch->npcAt >= 0.0) out.opponentTime = Rounded(watch->npcAt - start);
        if (!watch->first.empty()) out.result = watch->PlayerFirst() ? "win" : "lose";
        // The game clock's whole reading, not the time since the race start.
        out.simulatedSeconds = Engine::Time::ScaledTime();
        watch.reset();
    }
    // Taken after the block closes, so building and tearing down the session both count.
    out.wallSeconds = Seconds(begin, Clock::now());
    return out;
}

}  // namespace Fennel::Bench
