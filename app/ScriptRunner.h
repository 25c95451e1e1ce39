#pragma once
// Plays a scripted session on a headless game: presses of named buttons, drags of
// stock blocks onto grid cells and of placed blocks off the grid (through real
// pointer input on the GUI camera), waits in game time or for a channel, time
// scale changes, pause and resume. Writes a report of what came of it. The
// format is described in docs/scripting.md.

#include "app/ChannelRecorder.h"
#include "engine/input/ScriptedInput.h"

#include "engine/util/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Fennel {
class Block2D;
}

namespace Engine {
class Runtime;
}

namespace Fennel::App {

struct Script {
    uint64_t seed = 1;
    std::optional<std::string> save;  // the stored record to start from (compact JSON)
    Engine::Json steps = Engine::Json::array();
};

// Reads a script file; on errors returns nothing and lists them as "file: /pointer: what".
// Every step's values are checked here, once: a script that reads plays without surprises.
std::optional<Script> ReadScript(const std::string& file, std::vector<std::string>& errors);
// The same for script text in memory, called `name` in messages.
std::optional<Script> ParseScriptText(const std::string& text, const std::string& name,
                                      std::vector<std::string>& errors);
std::optional<Script> ParseScript(const Engine::Json& doc, const std::string& name,
                                  std::vector<std::string>& errors);
// Checks a list of steps at `pointer` of file `name`, adding "name: pointer/i: what" errors.
void CheckSteps(const Engine::Json& steps, const std::string& name, const std::string& pointer,
                std::vector<std::string>& errors);

// A level's stored solution beside its file (`<level>.solution.json`): the steps
// that must win and those of a weak car that must lose, as autoplay plays them.
struct Solution {
    Engine::Json solution;
    Engine::Json weak;
};
// False, with errors "file: /pointer: what", when the file does not hold both lists of sound steps.
[[nodiscard]] bool ReadSolutionFile(const std::string& file, Solution& out, std::vector<std::string>& errors);

class ScriptRunner {
public:
    explicit ScriptRunner(Engine::Runtime& runtime);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Runs the steps in order (checked with CheckSteps); false (with `Errors()`)
    // when a step could not be done or did nothing: a drag whose press grabbed no
    // block, a tap that clicked no button.
    bool Run(const Engine::Json& steps);
    // Runs frames until `seconds` of game time have passed (false if time stands still).
    bool Wait(double seconds);
    // Frames of the runner's frame delta, or of `realDelta` seconds of wall time each.
    void Frames(uint64_t n);
    void Frames(uint64_t n, double realDelta);
    // Seconds of wall time each frame of the script lasts (1/60 unless --frame-delta says).
    void SetFrameDelta(double seconds) { frameDelta_ = seconds; }
    double FrameDelta() const { return frameDelta_; }
    // Runs until `channel` is raised (after now), at most `timeout` seconds of game time.
    bool WaitFor(const std::string& channel, double timeout);

    Engine::Json Report() const;
    const std::vector<std::string>& Errors() const { return errors_; }
    ChannelRecorder& Recorder() { return recorder_; }
    // Pointer input of its own fed to the driver: press now, release later.
    Engine::ScriptedInput& Input() { return input_; }
    // While on, a race that has ended is kept running so the second car can be timed.
    void SetKeepRacing(bool keep) { keepRacing_ = keep; }
    // At most this many frames in all; then every wait ends and the script stops.
    void SetFrameBudget(uint64_t frames) { budget_ = frames; }

private:
    bool Step(const Engine::Json& step, const std::string& where);
    bool Press(const std::string& name, const std::string& where);
    bool Drag(const Engine::Json& step, bool offGrid, const std::string& where);
    Block2D* FindBlock(const Engine::Json& which, bool onGrid, std::string& error) const;
    void RunFrame(double realDelta);
    void Fail(const std::string& where, const std::string& message);

    Engine::Runtime& runtime_;
    ChannelRecorder recorder_;
    Engine::ScriptedInput input_;
    std::vector<std::string> errors_;
    uint64_t frames_ = 0;
    uint64_t budget_ = UINT64_MAX;
    double frameDelta_ = 1.0 / 60.0;
    bool keepRacing_ = false;
    bool quit_ = false;
};

}  // namespace Fennel::App
