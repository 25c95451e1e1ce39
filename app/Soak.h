#pragma once
// The long-session soak: race after race in one headless run, played by a random
// player drawn from a seeded generator of its own (the game's shared one is left
// to the game). It grabs, drags and drops blocks (on free and on occupied cells,
// beside the grid, off the screen), now and then builds what the opponent has or
// plays the level's stored solution, presses start, next and retry, sends the
// application to the background and back, changes the time scale and runs frames
// of zero, tiny and huge length, all through real pointer input on the GUI camera
// and real button presses. It counts what it did and every error line of the log,
// and reads resident memory after race 100 and after the last race.

#include "engine/util/Json.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class LogCapture;
class Runtime;
class UiButton;
}  // namespace Engine

namespace Fennel {
class Block2D;
}

namespace Fennel::App {

class ScriptRunner;

struct SoakOptions {
    uint64_t races = 0;
    uint64_t seed = 1;
    std::string report;  // the JSON report's file; stdout when empty
    std::string store;   // the player store file; empty: in memory
    int width = 720;     // screen pixels
    int height = 1280;
    double frameDelta = 1.0 / 60.0;  // seconds of a frame the driver runs
};

struct SoakResult {
    uint64_t races = 0;
    uint64_t wins = 0;
    uint64_t losses = 0;
    uint64_t timeouts = 0;
    uint64_t frames = 0;                       // run in all
    std::map<std::string, uint64_t> levels;    // races, by level
    std::map<std::string, uint64_t> actions;   // done, by kind
    std::map<std::string, uint64_t> errors;    // error lines by text
    std::map<std::string, uint64_t> warnings;  // warning lines by text
    std::vector<std::string> unexpected;       // error lines not allowed, each with its first race
    std::map<std::string, uint64_t> failures;  // actions the game did not let the driver do, by text
    std::vector<std::string> firstFailures;    // each failure's first time, with its race
    std::optional<int64_t> rssAfter100Kb;
    std::optional<int64_t> rssAtEndKb;
};

// The error lines the game writes for what the soak does on purpose.
bool IsExpectedSoakError(std::string_view text);
// VmRSS in kB from the text of /proc/self/status.
std::optional<int64_t> ParseVmRssKb(std::string_view status);
std::optional<int64_t> ResidentKb();
// Why the soak failed; empty when it passed. Memory is judged from 200 races on.
std::vector<std::string> SoakProblems(const SoakResult& result);
Engine::Json SoakReport(const SoakResult& result, double wallSeconds);

class Soak {
public:
    // `runtime` has its main scene loaded and has run no frame yet. The driver's
    // frames last `frameDelta` seconds, but for the odd ones it runs on purpose.
    Soak(Engine::Runtime& runtime, uint64_t seed, double frameDelta = 1.0 / 60.0);
    ~Soak();
    Soak(const Soak&) = delete;
    Soak& operator=(const Soak&) = delete;

    SoakResult Run(uint64_t races);

private:
    enum class Outcome { Win, Lose, Timeout };

    void NewRunner();
    bool WaitForLevel(size_t loadsBefore);
    void Build();
    const Engine::Json* Solution();
    Outcome Race();
    void MoveOn(Outcome outcome);
    void Tally();

    void BuildAction();
    void RaceAction();
    void Disrupt();
    void CopyRival();
    void DropStockBlock(int kind);
    void DragPlacedBlock(int kind);
    void GrabAndHold();
    void PauseAndResume();
    void ChangeTimeScale();
    void OddFrames();
    void Press(const Engine::UiButton* button, const char* kind);
    // One step, or a list of them, done by the runner and counted once as `kind`.
    void Step(const Engine::Json& step, const char* kind);
    void Count(const char* kind) { ++result_.actions[kind]; }
    void Fail(const std::string& what);

    int Uniform(int lo, int hi);  // lo ... hi, both included
    bool Chance(double p);
    std::vector<Block2D*> Blocks(bool placed) const;
    size_t StockIndex(const Block2D* block) const;

    Engine::Runtime& runtime_;
    std::mt19937_64 random_;
    std::unique_ptr<ScriptRunner> runner_;
    std::unique_ptr<Engine::LogCapture> log_;
    SoakResult result_;
    uint64_t race_ = 0;
    std::map<std::string, Engine::Json> solutions_;  // by level path; null when it has none
    double frameDelta_;
    size_t talliedErrors_ = 0;  // the runner's errors already counted
};

// Plays the soak and writes its report; the exit code is 0 only when it passed.
int RunSoakCommand(const SoakOptions& options);

}  // namespace Fennel::App
