#pragma once
// One race as the autoplay tool plays it (a fresh session on the level, the
// stored steps played through real pointer input, then frames until both cars
// have reached the goal or 150 s have passed), with the race's frames run and
// timed here one by one: each frame's wall time and heap allocations, and,
// when asked, a recording of what the frames asked of Bullet.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {
class WindowHost;
}

namespace Fennel::Bench {

struct PhysicsRecording;

struct RacePlan {
    int levelIndex = 0;
    nlohmann::ordered_json steps = nlohmann::ordered_json::array();
    uint64_t seed = 1;
};

struct RaceOptions {
    PhysicsRecording* recording = nullptr;  // filled from the race's frames when set
    Engine::WindowHost* window = nullptr;   // drawn and presented into when set
    bool sampleAllocations = false;         // keep the stacks of allocations after the first second
};

struct RaceFrame {
    enum Phase : uint8_t {
        Racing,   // before the first arrival
        Goal,     // the frame in which the first car reached the goal (the rules end the race)
        Rollout,  // after it: the race kept running so the second car is timed too
    };
    double seconds;        // wall time of the frame
    double drawSeconds;    // of which its drawing stage (the UI batch; in a window, the GL calls too)
    double raceTime;       // game seconds since the race start, when the frame began
    uint64_t allocations;  // allocations during the frame, by any allocator
    Phase phase;
};

struct RaceOutcome {
    std::string result = "unfinished";  // "win", "lose" or "unfinished"
    double raceTime = -1.0;             // the player's arrival after the start (s), or < 0
    double opponentTime = -1.0;
    std::string error;
    double wallSeconds = 0.0;        // the whole session: boot, steps, race, teardown
    double simulatedSeconds = 0.0;   // game seconds the session ran
    std::vector<RaceFrame> frames;   // the race's frames after the steps
    uint64_t raceFramesInSteps = 0;  // race frames run by the steps (not in `frames`)
};

RaceOutcome RunRace(const RacePlan& plan, const RaceOptions& options = {});

}  // namespace Fennel::Bench
