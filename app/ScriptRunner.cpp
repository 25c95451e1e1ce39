/*
 * Reads JSON lists of steps, checks them, and plays them against a running game one frame at a
 * time. The reading half gathers problems as text instead of stopping at the first; the playing
 * half then takes values out of the JSON without testing their types again, so steps must pass
 * CheckSteps before Run gets them. Game time moves through RunFrame, which holds the frame budget
 * and sets the quit flag that ends the loops above it. Waits and drags judge their result by the
 * channel recorder, comparing what it holds after the frames with a count taken before them.
 * Report reads the state left behind and can be called after a failed run too.
 */
#include "app/ScriptRunner.h"

#include "core/Bootstrap.h"
#include "core/GameState.h"
#include "core/Level.h"
#include "core/Main.h"
#include "core/Player.h"
#include "core/PlayerBlocksParent.h"
#include "core/Singleton.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/JsonInput.h"
#include "engine/scene/JsonText.h"
#include "engine/scene/Template.h"
#include "engine/time/Time.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiRect.h"
#include "game/GameStartup.h"
#include "game/assembly/GridUtility.h"
#include "game/assembly/NpcCommandRecorder.h"
#include "game/assembly/PlayerHand.h"
#include "game/data/AssembleData.h"
#include "game/data/Block2D.h"
#include "game/data/Car.h"
#include "game/data/NPC.h"
#include "game/flow/SaveData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Fennel::App {
namespace {

using Engine::Json;

// Serves twice: as the largest value of a "frames" step, and as the cap on loop turns in Wait and
// WaitFor, so that those end even if game time hardly advances.
constexpr uint64_t kMaxFrames = 10'000'000;  // a wait longer than this is a script error
// Drag runs this many frames plus three, so a larger value makes a drag step last longer in game
// time as well.
constexpr uint64_t kDragSteps = 8;           // pointer moves of a drag
constexpr double kMaxSeconds = 3600.0;       // game seconds a wait or a timeout may name
constexpr int kMaxCell = 1000;               // a drag's target cell, either way from the grid's origin
constexpr double kMaxPixels = 1e6;           // a dragOff's screen position, either way

// A new name here also needs a branch in ActionProblem and one in Step. Without the first, its
// value is checked as a drag object; without the second, the step passes and does nothing.
const char* const kActions[] = {"wait",      "frames", "press",   "drag",   "dragOff",
                                "timeScale", "pause",  "waitFor", "record", "quit"};

// Null when there is no player or the player has no car; OnCar accepts that null.
Car* PlayersCar() {
    Player* p = Singleton::Entities().GetSingleton<Player>();
    return p ? p->car.Get() : nullptr;
}

// Compares by pointer, so two blocks of one name are told apart. Without a car or its assembly
// data the answer is false, which makes FindBlock treat such a block as stock.
bool OnCar(const Car* car, const Block2D* block) {
    if (!car || !car->AssembleData) return false;
    const auto& list = car->AssembleData->assembled2d;
    return std::any_of(list.begin(), list.end(), [&](const auto& b) { return b.Get() == block; });
}

// Both ends count as inside: with 0 to 3600, a wait of 3600 passes and 3600.5 does not. Integers
// and fractions are both accepted.
bool IsNumberIn(const Json& v, double lo, double hi) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    return std::isfinite(d) && d >= lo && d <= hi;
}

// The JSON library stores a parsed 3 as unsigned, but -1 as signed and 3.0 as a float, so the last
// two are refused. That makes the later get<uint64_t>() exact.
bool IsCount(const Json& v, uint64_t hi) {
    return v.is_number_unsigned() && v.get<uint64_t>() <= hi;
}

// A block by name or by its index in the stock.
bool IsBlock(const Json& v) {
    return (v.is_string() && !v.get<std::string>().empty()) || IsCount(v, 1'000'000);
}

// With `integers` set, [2, 3] passes and [2.0, 3] fails, because Drag reads cells as int. The
// limit applies to both signs and keeps that conversion in range.
bool IsPair(const Json& v, bool integers, double limit) {
    if (!v.is_array() || v.size() != 2) return false;
    for (const Json& c : v) {
        if (integers ? !c.is_number_integer() : !c.is_number()) return false;
        if (!IsNumberIn(c, -limit, limit)) return false;
    }
    return true;
}

// What is wrong with the value of one step's action, or "" when it can be played.
std::string ActionProblem(const std::string& action, const Json& v, bool& dragKeys) {
    // The cast to int makes the message say 3600 rather than 3600.000000.
    const std::string seconds = " from 0 to " + std::to_string(int(kMaxSeconds));
    if (action == "wait")
        return IsNumberIn(v, 0.0, kMaxSeconds) ? "" : "wait needs a number of seconds" + seconds;
    if (action == "frames") {
        return IsCount(v, kMaxFrames) ? ""
                                      : "frames needs a whole number up to " + std::to_string(kMaxFrames);
    }
    if (action == "press")
        return v.is_string() && !v.get<std::string>().empty() ? "" : "press needs an object name";
    if (action == "timeScale") {
        return IsNumberIn(v, 0.0, Engine::FrameClock::kMaxScale)
                   ? ""
                   : "timeScale needs a number from 0 to " +
                         std::to_string(int(Engine::FrameClock::kMaxScale));
    }
    if (action == "pause" || action == "record" || action == "quit") {
        return v.is_boolean() ? "" : action + " needs true or false";
    }
    if (action == "waitFor")
        return v.is_string() && !v.get<std::string>().empty() ? "" : "waitFor needs a channel name";
    // drag and dragOff: objects whose keys are checked one by one by the caller.
    dragKeys = true;
    // `dragKeys` is set even for a value that is not an object. CheckSteps looks at the returned
    // text first, so CheckDrag receives objects only.
    return v.is_object() ? "" : "expected {\"block\": name or index, \"to\": [x, y]}";
}

// The same key has two meanings: "to" is a whole-numbered grid cell in a drag and a pixel position
// in a dragOff. A dragOff may leave it out, which sends the block back over its stock slot. "hold"
// is known to drag alone.
void CheckDrag(const Json& v, bool off, const std::string& name, const std::string& where,
               std::vector<std::string>& errors) {
    auto fail = [&](const std::string& key, const std::string& what) {
        errors.push_back(name + ": " + where + "/" + key + ": " + what);
    };
    if (!v.contains("block")) fail("block", "missing: a block name or its index in the stock");
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string& key = it.key();
        if (key == "block") {
            if (!IsBlock(*it)) fail(key, "expected a block name or its index in the stock");
        } else if (key == "to" && !off) {
            if (!IsPair(*it, true, kMaxCell)) {
                fail(key, "expected a grid cell [x, y], whole numbers from -" + std::to_string(kMaxCell) +
                              " to " + std::to_string(kMaxCell));
            }
        } else if (key == "to") {
            if (!IsPair(*it, false, kMaxPixels)) fail(key, "expected a screen position [x, y] in pixels");
        } else if (key == "hold" && !off) {
            if (!it->is_boolean()) fail(key, "expected true or false");
        } else {
            fail(Engine::PointerToken(key),
                 "unknown key '" + key + "' (expected: block, to" + (off ? ")" : ", hold)"));
        }
    }
}

}  // namespace

// Adds to `errors` without clearing it and goes on after a bad step, so one pass lists the
// problems of the whole array. An empty array is valid.
void CheckSteps(const Json& steps, const std::string& name, const std::string& pointer,
                std::vector<std::string>& errors) {
    if (!steps.is_array()) {
        errors.push_back(name + ": " + pointer + ": expected an array of steps");
        return;
    }
    for (size_t i = 0; i < steps.size(); ++i) {
        const Json& step = steps[i];
        std::string where = pointer + "/" + std::to_string(i);
        if (!step.is_object()) {
            errors.push_back(name + ": " + where + ": expected a step object");
            continue;
        }
        // Counts action keys whether or not their values are sound, so a step with a bad value
        // gets an error about that value and not a second one about a missing action.
        size_t actions = 0;
        for (auto it = step.begin(); it != step.end(); ++it) {
            const std::string& key = it.key();
            bool known = std::find(std::begin(kActions), std::end(kActions), key) != std::end(kActions);
            const std::string at = where + "/" + Engine::PointerToken(key);
            if (known) {
                ++actions;
                bool drag = false;
                std::string problem = ActionProblem(key, *it, drag);
                if (!problem.empty()) {
                    errors.push_back(name + ": " + at + ": " + problem);
                } else if (drag) {
                    CheckDrag(*it, key == "dragOff", name, at, errors);
                }
            } else if (key == "timeout") {
                // The two tests are independent: a misplaced timeout with a bad value gives two
                // errors.
                if (!step.contains("waitFor"))
                    errors.push_back(name + ": " + at + ": timeout belongs to a waitFor step");
                if (!IsNumberIn(*it, 0.0, kMaxSeconds)) {
                    errors.push_back(name + ": " + at + ": timeout needs a number of seconds from 0 to " +
                                     std::to_string(int(kMaxSeconds)));
                }
            } else {
                errors.push_back(name + ": " + at + ": unknown step '" + key + "'");
            }
        }
        // Step plays the first action it finds and ignores the rest, so two in one object would
        // silently lose one. {"waitFor": "RaceEnd", "timeout": 5} counts as one, {"wait": 1,
        // "press": "A"} as two and {} as none.
        if (actions != 1) {
            errors.push_back(
                name + ": " + where +
                ": a step names exactly one of: wait, frames, press, drag, dragOff, timeScale, pause, "
                "waitFor, record, quit");
        }
    }
}

// Callers pass an empty `errors`: the script is handed back only if the list is empty at the end,
// whoever filled it.
std::optional<Script> ParseScript(const Json& doc, const std::string& name,
                                  std::vector<std::string>& errors) {
    auto fail = [&](const std::string& pointer, const std::string& what) {
        errors.push_back(name + ": " + pointer + ": " + what);
    };
    if (!doc.is_object()) {
        fail("/", "expected {\"steps\": [...]}");
        return std::nullopt;
    }
    // Keys left out keep the defaults of Script: seed 1, no save record and an empty list of
    // steps.
    Script s;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        if (key == "seed") {
            if (!it->is_number_unsigned())
                fail("/seed", "expected a whole number");
            else
                s.seed = it->get<uint64_t>();
        } else if (key == "save") {
            // Only the outer shape is checked here; the record's own fields are kept as compact
            // text, unread.
            if (!it->is_object())
                fail("/save", "expected a save record object");
            else
                s.save = it->dump();
        } else if (key == "steps") {
            // On a wrong type s.steps stays an empty array, so CheckSteps below does not report
            // the same mistake again.
            if (!it->is_array())
                fail("/steps", "expected an array of steps");
            else
                s.steps = *it;
        } else {
            fail("/" + key, "unknown key '" + key + "' (expected: seed, save, steps)");
        }
    }
    // Runs even after an earlier error, so that problems in the steps are listed together with
    // those of the other keys.
    CheckSteps(s.steps, name, "/steps", errors);
    if (!errors.empty()) return std::nullopt;
    return s;
}

std::optional<Script> ReadScript(const std::string& file, std::vector<std::string>& errors) {
    Json doc;
    std::string error;
    if (!Engine::ReadJsonFile(file, doc, error)) {
        errors.push_back(file + ": " + error);
        return std::nullopt;
    }
    return ParseScript(doc, file, errors);
}

std::optional<Script> ParseScriptText(const std::string& text, const std::string& name,
                                      std::vector<std::string>& errors) {
    Json doc;
    std::string error;
    if (!Engine::ParseJsonText(text, doc, error)) {
        errors.push_back(name + ": " + error);
        return std::nullopt;
    }
    return ParseScript(doc, name, errors);
}

// `errors` may already hold entries from other files; success depends on whether this call added
// any. `out` is written only on success, so a caller's old value survives a failure.
bool ReadSolutionFile(const std::string& file, Solution& out, std::vector<std::string>& errors) {
    const size_t before = errors.size();
    Json doc;
    std::string error;
    if (!Engine::ReadJsonFile(file, doc, error)) {
        errors.push_back(file + ": " + error);
        return false;
    }
    if (!doc.is_object()) {
        errors.push_back(file + ": /: expected {\"solution\": [steps], \"weak\": [steps]}");
        return false;
    }
    // The test with contains() has to come before doc[key]: indexing a non-const Json object by a
    // missing key inserts a null there, and the error would then speak of a wrong type instead of
    // a missing list.
    for (const char* key : {"solution", "weak"}) {
        if (!doc.contains(key))
            errors.push_back(file + ": /" + key + ": missing");
        else
            CheckSteps(doc[key], file, std::string("/") + key, errors);
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != "solution" && it.key() != "weak") {
            errors.push_back(file + ": /" + Engine::PointerToken(it.key()) + ": unknown key '" + it.key() +
                             "' (expected: solution, weak)");
        }
    }
    if (errors.size() != before) return false;
    out.solution = doc["solution"];
    out.weak = doc["weak"];
    return true;
}

// The driver keeps the address of `input_` and the hook captures `this`, so the runner must stay
// at one address while they are in use.
ScriptRunner::ScriptRunner(Engine::Runtime& runtime) : runtime_(runtime) {
    runtime_.Driver().script = &input_;
    Bootstrap::OnSystemsCreated([this] { recorder_.KeepFirst(); });
}

// Replaces the hook with an empty one; otherwise the next call would run the lambda on a destroyed
// runner.
ScriptRunner::~ScriptRunner() {
    Bootstrap::OnSystemsCreated({});
}

// Only records the message; stopping is up to the caller. Entries are not cleared, so after one
// failure later calls of Run return false as well.
void ScriptRunner::Fail(const std::string& where, const std::string& message) {
    errors_.push_back(where + ": " + message);
}

// The budget is tested before the frame: with a budget of 100, frames 0 to 99 run and the next
// call sets the quit flag instead. The error is added only if the flag was not yet set, so calls
// after that do not repeat it.
void ScriptRunner::RunFrame(double realDelta) {
    if (frames_ >= budget_) {
        if (!quit_) Fail("frame " + std::to_string(frames_), "the frame budget is spent");
        quit_ = true;
        return;
    }
    recorder_.KeepFirst();
    // The count stays above zero once a race has ended, so from then on the flag is set again
    // ahead of each frame, undoing whatever the previous frame did to it.
    if (keepRacing_ && recorder_.Count("RaceEnd") > 0) {
        if (GameState* state = Singleton::Entities().GetSingleton<GameState>()) state->IsIngame = true;
    }
    runtime_.Driver().RunFrame(realDelta);
    ++frames_;
}

void ScriptRunner::Frames(uint64_t n) {
    Frames(n, frameDelta_);
}

// May run fewer than `n` frames, since the quit flag is looked at before each one.
void ScriptRunner::Frames(uint64_t n, double realDelta) {
    for (uint64_t i = 0; i < n && !quit_; ++i)
        RunFrame(realDelta);
}

// Zero or negative seconds succeed without running a frame, even at time scale 0. True can also
// mean that the budget ran out; Run notices that by the recorded error.
bool ScriptRunner::Wait(double seconds) {
    if (seconds <= 0.0) return true;
    if (Engine::Time::Scale() <= 0.0f) return false;
    // The small slack absorbs rounding: sixty frames of 1/60 s may add up to a hair less than 1,
    // and a one-second wait would then take a 61st frame.
    const double until = Engine::Time::ScaledTime() + seconds - 1e-6;
    for (uint64_t i = 0; i < kMaxFrames && Engine::Time::ScaledTime() < until && !quit_; ++i)
        RunFrame(frameDelta_);
    return true;
}

// Counts raises from the moment of the call, so one caused by the step before does not satisfy it.
// The raise is looked for before the clock, so a channel raised in the very frame that passes the
// timeout still counts. With a timeout of 0 one frame is still run.
bool ScriptRunner::WaitFor(const std::string& channel, double timeout) {
    const size_t before = recorder_.Count(channel);
    const double start = Engine::Time::ScaledTime();
    for (uint64_t i = 0; i < kMaxFrames && !quit_; ++i) {
        if (recorder_.Count(channel) > before) return true;
        if (Engine::Time::ScaledTime() - start > timeout) return false;
        // At time scale 0 the timeout can never be reached. One frame is run all the same, for a
        // channel raised without game time passing; after that the wait gives up.
        if (Engine::Time::Scale() <= 0.0f && i > 0) return false;
        RunFrame(frameDelta_);
    }
    return false;
}

// Stops at the first step that fails. A quit step ends the run without an error. The final test is
// needed because a spent budget records its error while the step itself may return true.
bool ScriptRunner::Run(const Json& steps) {
    for (size_t i = 0; i < steps.size() && !quit_; ++i) {
        if (!Step(steps[i], "step " + std::to_string(i))) return false;
    }
    return errors_.empty();
}

// The step's values were checked when the script was read (CheckSteps).
bool ScriptRunner::Step(const Json& step, const std::string& where) {
    // The order of the branches does not matter for checked steps, which hold exactly one action.
    if (auto it = step.find("wait"); it != step.end()) {
        if (!Wait(it->get<double>())) {
            Fail(where, "the wait never ends: the time scale is 0");
            return false;
        }
    } else if (auto f = step.find("frames"); f != step.end()) {
        Frames(f->get<uint64_t>());
    } else if (auto p = step.find("press"); p != step.end()) {
        return Press(p->get<std::string>(), where);
    } else if (auto d = step.find("drag"); d != step.end()) {
        return Drag(*d, false, where);
    } else if (auto o = step.find("dragOff"); o != step.end()) {
        return Drag(*o, true, where);
    } else if (auto t = step.find("timeScale"); t != step.end()) {
        // Stays in force for the steps that follow; with 0, a later "wait" of more than 0 seconds
        // fails.
        Engine::Time::SetScale(t->get<float>());
    } else if (auto pa = step.find("pause"); pa != step.end()) {
        Engine::AppLifecycle::SetPaused(pa->get<bool>());
    } else if (auto w = step.find("waitFor"); w != step.end()) {
        auto t = step.find("timeout");
        // Without a "timeout" key the channel has 60 seconds of game time, not wall time.
        double timeout = t != step.end() ? t->get<double>() : 60.0;
        if (!WaitFor(w->get<std::string>(), timeout)) {
            Fail(where, w->get<std::string>() + " was not raised within " + std::to_string(timeout) + " s");
            return false;
        }
    } else if (auto r = step.find("record"); r != step.end()) {
        // What a person recording an opponent switches on once the race is under way.
        for (NpcCommandRecorder* recorder : Singleton::Entities().GetComponents<NpcCommandRecorder>()) {
            recorder->IsStarted = r->get<bool>();
        }
    } else if (auto q = step.find("quit"); q != step.end()) {
        // {"quit": false} changes nothing, as Run plays a step only while the flag is off.
        quit_ = q->get<bool>();
    }
    return true;
}

namespace {

// Tells whether a button's listeners were called while it is alive.
struct ClickWitness {
    bool clicked = false;
    void OnClick() { clicked = true; }
};

// Rounds to whole pixels for messages; snprintf cuts a text too long for the buffer instead of
// writing past it.
std::string Pixels(Engine::Vec2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.0f, %.0f)", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}

}  // namespace

// Taps the object by real pointer input: at the centre of its UI rectangle if it has one,
// otherwise where the GUI camera sees its position. For an object without a button, success means
// only that the tap was sent.
bool ScriptRunner::Press(const std::string& name, const std::string& where) {
    Engine::SceneObject* o = runtime_.GetScene().FindObject(name);
    // An object switched off through one of its parents is refused too.
    if (!o || !o->IsActiveInHierarchy()) {
        Fail(where, "no active object '" + name + "' to press");
        return false;
    }
    Engine::Vec2 at;
    if (Engine::UiRect* rect = o->GetComponent<Engine::UiRect>()) {
        at = rect->ScreenBox().Centre();
    } else if (PlayerHand::GuiCamera()) {
        at = PlayerHand::ScreenOf(o->GetTransform().Position());
    } else {
        Fail(where, "'" + name + "' is neither a UI element nor seen by the GUI camera");
        return false;
    }
    // A tap that reaches another element, or a button that cannot be clicked, did nothing.
    Engine::Ref<Engine::UiButton> button = o->GetComponent<Engine::UiButton>();
    ClickWitness witness;
    const auto listener = Engine::Delegate<void()>::Bind<&ClickWitness::OnClick>(&witness);
    if (button) button->AddListener(listener);
    // The tap is queued first and takes effect as the three frames run; the listener must be in
    // place before them.
    input_.Tap(runtime_.Driver().FrameIndex(), at);
    Frames(3);
    // `witness` lives on this stack frame, so its listener has to go before the method returns.
    // The button is tested again after the frames: if the reference is empty by now, the click is
    // not judged and the press passes.
    if (button) button->RemoveListener(listener);
    if (button && !witness.clicked) {
        Fail(where, "the tap on '" + name + "' at " + Pixels(at) +
                        " px did not click it (covered, or not interactable)");
        return false;
    }
    return true;
}

// `onGrid` narrows a search by name only; an index counts the children of the stock's parent as
// they stand. On failure it returns null and puts the reason in `error`.
Block2D* ScriptRunner::FindBlock(const Json& which, bool onGrid, std::string& error) const {
    PlayerBlocksParent* parent = Singleton::Entities().GetSingleton<PlayerBlocksParent>();
    if (!parent) {
        error = "the level has no stock of blocks";
        return nullptr;
    }
    const auto& children = parent->GetTransform().Children();
    Car* car = PlayersCar();
    if (which.is_number_unsigned()) {
        size_t i = which.get<size_t>();
        // Indexes start at 0, so index 5 in a stock of 5 is refused with "the stock has 5 blocks,
        // not 6".
        if (i >= children.size()) {
            error =
                "the stock has " + std::to_string(children.size()) + " blocks, not " + std::to_string(i + 1);
            return nullptr;
        }
        Block2D* block = children[i]->Object().GetComponent<Block2D>();
        if (!block || !children[i]->Object().IsActiveInHierarchy()) {
            error = "stock entry " + std::to_string(i) + " is not an active block";
            return nullptr;
        }
        return block;
    }
    if (!which.is_string()) {
        error = "block needs a name or an index in the stock";
        return nullptr;
    }
    std::string name = which.get<std::string>();
    // Takes the first match in child order. With two stock blocks of one name, a second drag by
    // that name finds the other one, because the first now sits on the car and no longer matches.
    for (Engine::Transform* t : children) {
        Block2D* b = t->Object().GetComponent<Block2D>();
        if (b && t->Object().Name() == name && t->Object().IsActiveInHierarchy() && OnCar(car, b) == onGrid)
            return b;
    }
    error = std::string("no ") + (onGrid ? "placed" : "stock") + " block named '" + name + "'";
    return nullptr;
}

// Presses at the block's grab point, moves the pointer to the target and then asks the recorder
// whether this block was grabbed. It does not check where the block ended up: a drop the grid
// refuses still counts as a step done.
bool ScriptRunner::Drag(const Json& step, bool offGrid, const std::string& where) {
    std::string error;
    // Relies on CheckDrag having required "block": indexing a const Json by a missing key is
    // undefined.
    Block2D* block = FindBlock(step["block"], offGrid, error);
    if (!block || !PlayerHand::GuiCamera()) {
        Fail(where, block ? "there is no GUI camera" : error);
        return false;
    }
    const Engine::Vec2 from = PlayerHand::ScreenOf(PlayerHand::GrabPoint(*block));
    // Tested before any input is queued, so this failure leaves no half-made drag behind.
    if (!PlayerHand::IsOnScreen(from)) {
        Fail(where, "block " + BlockName(block).get<std::string>() + " is off the screen (at " +
                        Pixels(from) + " px): nothing can press it there");
        return false;
    }
    Engine::Vec2 to;
    if (!offGrid) {
        // The conditional yields a temporary that the reference keeps alive. Without "to" it is
        // null, which the array test below turns into an error.
        const Json& cell = step.contains("to") ? step["to"] : Json();
        if (!cell.is_array()) {
            Fail(where, "drag needs \"to\": [x, y], a grid cell");
            return false;
        }
        // Authored cells, as in the level files: the same script plays on every canvas.
        Engine::Vec2i index =
            Engine::Vec2i{cell[0].get<int>(), cell[1].get<int>()} + GridUtility::CurrentCanvasOffset();
        // With a canvas offset of (1, 0), the authored cell [2, 3] becomes index (3, 3). Report
        // subtracts the same offset, so its cells can be compared with those of the script.
        to = PlayerHand::FingerFor(*block, GridUtility::IndexToCanvasPos(index));
    } else if (step.contains("to")) {
        const Json& px = step["to"];
        // Screen pixels are used as written, with no canvas offset, so unlike a cell they depend
        // on the screen's size.
        to = {px[0].get<float>(), px[1].get<float>()};
    } else {
        to = PlayerHand::FingerFor(*block, block->InitialPos);  // back over its stock slot
    }
    // What the check after the frames needs is taken now, so `block` is not touched once the game
    // has run and may have changed it.
    const uint64_t frame = runtime_.Driver().FrameIndex();
    const size_t raisesBefore = recorder_.Raises().size();
    const Json grabbed = BlockName(block);
    if (step.contains("hold") && step["hold"].get<bool>()) {
        // Still held when the step ends: what a screenshot of a drag in progress shows.
        input_.Press(frame, from);
        // The press falls on `frame` and the moves on the eight after it, in equal parts: from x
        // 100 to 180 they go to 110, 120 and so on up to 180. No release is queued, so the pointer
        // stays down for the following steps.
        for (uint64_t i = 1; i <= kDragSteps; ++i) {
            input_.Move(frame + i, from + (to - from) * (float(i) / float(kDragSteps)));
        }
    } else {
        input_.Drag(frame, from, to, kDragSteps);
    }
    // Eleven frames in all; the last move of a held drag is queued for `frame` + 8 and so falls
    // within them.
    Frames(kDragSteps + 3);
    // A press that lands on a button, on another block or on nothing moved nothing.
    const auto& raises = recorder_.Raises();
    bool took = false;
    // Starts at the raises added since the press, so an earlier grab of the same block cannot pass
    // for this one. The argument list is tested for being empty before its first entry is read.
    for (size_t i = raisesBefore; i < raises.size() && !took; ++i) {
        took = raises[i].channel == "OnGrabBlockInput" && !raises[i].args.empty() &&
               raises[i].args[0] == grabbed;
    }
    if (!took) {
        Fail(where, "the press at " + Pixels(from) + " px did not grab block " + grabbed.get<std::string>() +
                        " (something covers it there, or it cannot be grabbed now)");
        return false;
    }
    return true;
}

// Changes nothing in the game. Where the level or the save data is absent its entry is null, so
// the keys of the report are the same in every state.
Json ScriptRunner::Report() const {
    EntityManager& entities = Singleton::Entities();
    Json report = Json::object();
    Json level = nullptr;
    if (Level* l = entities.GetSingleton<Level>()) {
        // Stays -1 if there is no Main or no template whose root has the level's name. The loop
        // does not stop at a match, so of several equal names the last index is reported.
        int index = -1;
        if (Main* main = entities.GetSingleton<Main>()) {
            for (size_t i = 0; i < main->LevelPrefabs.size(); ++i) {
                const Engine::Template* t = main->LevelPrefabs[i].Get();
                if (t && t->RootName() == l->Object().Name()) index = static_cast<int>(i);
            }
        }
        level = {{"index", index}, {"id", l->ID}, {"name", l->Object().Name()}};
    }
    report["level"] = level;
    report["ui"] = recorder_.LastUiState();
    SaveData* save = entities.GetSingleton<SaveData>();
    // Goes through text and back so that the record is nested as an object in the report, not as
    // one quoted string.
    report["save"] = save ? Json::parse(Engine::ToJsonText(*save)) : Json(nullptr);
    // Kept to four decimals: 12.345678 is reported as 12.3457.
    report["time"] = std::round(Engine::Time::ScaledTime() * 1e4) / 1e4;
    report["frames"] = frames_;
    Player* player = entities.GetSingleton<Player>();
    NPC* npc = entities.GetSingleton<NPC>();
    Json cars = Json::array();
    for (Car* car : entities.GetComponents<Car>()) {
        Json blocks = Json::array();
        if (AssembleData* data = car->AssembleData.Get()) {
            for (const auto& b : data->assembled2d) {
                // The list can hold empty references; they are left out of the report.
                if (!b) continue;
                Json cells = Json::array();
                const Engine::Vec2i off = GridUtility::CurrentCanvasOffset();
                // Finds a block's cells by scanning the whole grid for its ID. At() takes the row
                // first, while the report writes [x, y]: row 3, column 2 with an offset of (1, 0)
                // comes out as [1, 3].
                for (int32_t y = 0; y < data->Fill.rows; ++y) {
                    for (int32_t x = 0; x < data->Fill.cols; ++x) {
                        if (data->Fill.At(y, x) == b->ID)
                            cells.push_back(Json::array({x - off.x, y - off.y}));
                    }
                }
                blocks.push_back({{"block", BlockName(b.Get())}, {"cells", cells}});
            }
        }
        // The player and npc flags compare pointers and are false when there is no such entity; a
        // car that belongs to neither is still listed.
        cars.push_back({{"name", car->Object().Name()},
                        {"player", player && player->car.Get() == car},
                        {"npc", npc && npc->Car.Get() == car},
                        {"position", VecJson(car->GetTransform().Position())},
                        {"IsMoving", car->IsMoving},
                        {"CurrentSpeed", std::round(car->CurrentSpeed * 1e3) / 1e3},
                        {"blocks", blocks}});
    }
    report["cars"] = cars;
    report["events"] = recorder_.ToJson();
    report["errors"] = errors_;
    return report;
}

}  // namespace Fennel::App
