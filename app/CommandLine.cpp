/*
 * Turns the program's arguments into Options by means of one table, which also supplies the option
 * list in the help. ParseCommandLine finds an argument's entry, takes the next argument as its
 * value if the entry names one, and lets the entry's read function store it. Checks on
 * combinations follow once all arguments are read, and some modes then force headless. A new table
 * entry is parsed and listed in the help at once, but the synopsis at the top of Usage is written
 * by hand.
 */
#include "app/CommandLine.h"

#include "engine/util/CharConv.h"

#include <functional>
#include <string_view>

namespace Fennel::App {
namespace {

constexpr double kMaxFrameDelta = 1.0;         // seconds: longer frames would only be cut to the engine's cap
constexpr int kMinSide = 16, kMaxSide = 8192;  // pixels

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    return Engine::ParseWhole(text, out);
}

// The field is written even when the value is refused; that does no harm because ParseCommandLine
// then returns no options at all.
bool NotEmpty(std::string& field, const std::string& v) {
    field = v;
    return !v.empty();
}

// One option: its name, the value it takes (none for a switch), its line of help
// and how it reads its value into the options. A value it cannot read is refused
// with "<name> needs <wants>, got '<value>'".
struct Option {
    const char* name;
    const char* value;  // shown in the help; null: a switch that takes none
    const char* help;   // may hold a second line after '\n'
    const char* wants;
    // Null for --validate, which ParseCommandLine handles before it would call this; calling an
    // empty std::function throws.
    std::function<bool(Options&, const std::string&)> read;
};

// Built once, on the first call. Find hands out pointers into this vector, so it must not change
// afterwards.
const std::vector<Option>& Table() {
    static const std::vector<Option> options = {
        {"--headless", nullptr, "run without a window, with a fixed frame step", "",
         [](Options& o, const std::string&) {
             o.headless = true;
             return true;
         }},
        {"--frames", "N", "stop after N frames", "a whole number",
         [](Options& o, const std::string& v) {
             // Read into a plain number first, because the option's field is an optional that
             // stays unset when the text is refused.
             uint64_t n = 0;
             if (!ParseNumber(v, n)) return false;
             o.frames = n;
             return true;
         }},
        {"--screenshot", "FILE", "write the last frame as a PNG (offscreen when headless)", "a file path",
         [](Options& o, const std::string& v) { return NotEmpty(o.screenshot, v); }},
        {"--audio-out", "FILE", "write the run's mixed sound as a WAV file (in step with its frames)",
         "a file path", [](Options& o, const std::string& v) { return NotEmpty(o.audioOut, v); }},
        {"--size", "WxH", "window or screen size in pixels (default 720x1280)",
         "WIDTHxHEIGHT in pixels (16 to 8192)",
         [](Options& o, const std::string& v) {
             // "720x1280" splits at index 3 into "720" and "1280". The range is checked after both
             // halves are read, so 8x1280 is refused for its width although both numbers parse.
             const size_t x = v.find('x');
             if (x == std::string::npos) return false;
             const std::string_view text = v;
             return ParseNumber(text.substr(0, x), o.width) && ParseNumber(text.substr(x + 1), o.height) &&
                    o.width >= kMinSide && o.height >= kMinSide && o.width <= kMaxSide &&
                    o.height <= kMaxSide;
         }},
        {"--seed", "S", "seed of the shared random generator (default 1)", "a whole number",
         [](Options& o, const std::string& v) { return ParseNumber(v, o.seed); }},
        {"--frame-delta", "SEC", "seconds per headless frame, above 0 and at most 1 (default 1/60)",
         "a number of seconds above 0 and at most 1",
         [](Options& o, const std::string& v) {
             // 1 is accepted and 0 is not; a NaN fails the comparison with 0 and is refused too.
             return ParseNumber(v, o.frameDelta) && o.frameDelta > 0.0 && o.frameDelta <= kMaxFrameDelta;
         }},
        {"--content", "DIR", "the scene data folder (default: the game's content/)", "a folder",
         [](Options& o, const std::string& v) { return NotEmpty(o.content, v); }},
        {"--store", "FILE", "the player's progress file (default: $XDG_DATA_HOME/fennel/player.sqlite3)",
         "a file path", [](Options& o, const std::string& v) { return NotEmpty(o.store, v); }},
        // Takes the files that follow it, up to the next option (see ParseCommandLine).
        {"--validate", "[FILE...]",
         "check scene data files (all of the content folder when none is named),\n"
         "print every error, exit 0 when all are sound",
         "", nullptr},
        {"--script", "FILE", "play a scripted session (docs/scripting.md)", "a value",
         [](Options& o, const std::string& v) { return NotEmpty(o.script, v); }},
        {"--report", "FILE", "write the session's or the autoplay's report here", "a value",
         [](Options& o, const std::string& v) { return NotEmpty(o.report, v); }},
        {"--autoplay", nullptr, "race every level's stored solution (must win) and weak car (must lose)", "",
         [](Options& o, const std::string&) {
             o.autoplay = true;
             return true;
         }},
        {"--record-npc", "LEVEL",
         "play --script on LEVEL (e.g. levels/Level03) and write the recorded\n"
         "opponent script into the level file",
         "a value", [](Options& o, const std::string& v) { return NotEmpty(o.recordNpc, v); }},
        {"--new-level", "NAME",
         "make content/levels/NAME.json as a copy of --from LEVEL (e.g. Level03), with\n"
         "a level ID of its own, at the end of the main scene's level list",
         "a name of letters, digits, '_' and '-'",
         [](Options& o, const std::string& v) { return NotEmpty(o.newLevel, v); }},
        {"--from", "LEVEL", "the level --new-level copies", "a level name such as Level03",
         [](Options& o, const std::string& v) { return NotEmpty(o.fromLevel, v); }},
        {"--track-picture", "LEVEL",
         "draw LEVEL (e.g. levels/Level03) from straight above into --screenshot FILE", "a value",
         [](Options& o, const std::string& v) { return NotEmpty(o.trackPicture, v); }},
        {"--soak", "N",
         "play N races with random player actions; fails on unexpected error\n"
         "lines or, from 200 races on, memory growth over 10% after race 100",
         "a number of races of 1 or more",
         [](Options& o, const std::string& v) { return ParseNumber(v, o.soak) && o.soak > 0; }},
        {"--channels", nullptr,
         "once the first level is loaded, print every channel with its listeners\n"
         "in the order they are called",
         "",
         [](Options& o, const std::string&) {
             o.channels = true;
             return true;
         }},
        {"--gallery", nullptr, "open the kit's gallery instead of the game", "",
         [](Options& o, const std::string&) {
             o.gallery = true;
             return true;
         }},
        {"--page", "PAGE", "the gallery page to open: chests (default), skins, gauges or draw",
         "chests, skins, gauges or draw",
         [](Options& o, const std::string& v) {
             // These names repeat the gallery's own list, kPageNames in Gallery.cpp. A page added
             // there is refused here until it is added to this test as well.
             if (v != "chests" && v != "skins" && v != "gauges" && v != "draw") return false;
             o.page = v;
             return true;
         }},
        {"--help", nullptr, "print this and stop (also -h)", "",
         [](Options& o, const std::string&) {
             o.help = true;
             return true;
         }},
    };
    return options;
}

// Names must match in full, so "--seed=5" is unknown while "--seed" "5" is found. Null means no
// such option.
const Option* Find(const std::string& arg) {
    const std::string name = arg == "-h" ? "--help" : arg;
    for (const Option& option : Table()) {
        if (name == option.name) return &option;
    }
    return nullptr;
}

}  // namespace

std::string Usage() {
    std::string text =
        "usage: fennel [--headless] [--frames N] [--seed S] [--frame-delta SECONDS] [--store FILE]\n"
        "              [--screenshot OUT.png] [--audio-out OUT.wav] [--size WIDTHxHEIGHT]\n"
        "       fennel --validate [FILE...]\n"
        "       fennel --headless --script FILE.json [--report OUT.json] [--screenshot OUT.png]\n"
        "       fennel --headless --autoplay [--report OUT.json]\n"
        "       fennel --record-npc LEVEL --script FILE.json\n"
        "       fennel --new-level NAME --from LEVEL\n"
        "       fennel --track-picture LEVEL --screenshot OUT.png [--size WxH]\n"
        "       fennel --headless --soak N [--seed S] [--report OUT.json]\n"
        "       fennel --headless --channels\n"
        "       fennel --gallery [--page PAGE] [--headless] [--frames N] [--screenshot OUT.png]\n";
    // A minimum: a longer option pushes its own text further right.
    constexpr size_t kColumn = 22;  // where the help text starts
    for (const Option& option : Table()) {
        std::string head =
            std::string("  ") + option.name + (option.value ? std::string(" ") + option.value : "");
        std::string help = option.help;
        // Writes one output line per line of help. With no further '\n', `end` is the text's size
        // and the next `start` lies past it, which ends the loop; `<=` lets an empty help text
        // still print its option.
        for (size_t start = 0, line = 0; start <= help.size(); ++line) {
            const size_t end = std::min(help.find('\n', start), help.size());
            std::string left = line == 0 ? head : "";
            // At least one space always follows the option. "  --screenshot FILE" has 19
            // characters and is padded to 22; "  --track-picture LEVEL" has 23 and gets a single
            // space, so its text starts after 24. Continuation lines are 22 spaces.
            left.resize(std::max(left.size() + 1, kColumn), ' ');
            text += left + help.substr(start, end - start) + "\n";
            start = end + 1;
        }
    }
    return text;
}

// Stops at the first bad argument, so `error` describes that one. An option given twice keeps its
// last value, while files for --validate add up. --help does not cut parsing short: a bad option
// after it is still an error.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const Option* option = Find(args[i]);
        if (!option) {
            error = "unknown option '" + args[i] + "'";
            return std::nullopt;
        }
        if (std::string_view(option->name) == "--validate") {
            o.validate = true;
            // For "--validate a.json b.json --seed 3" this takes two files and leaves --seed to
            // the outer loop. With no files the list stays empty, which means the whole content
            // folder.
            while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0)
                o.validateFiles.push_back(args[++i]);
            continue;
        }
        std::string value;
        if (option->value) {
            if (i + 1 >= args.size()) {
                error = std::string(option->name) + " needs a value";
                return std::nullopt;
            }
            // Taken as it stands, leading dashes included, so "--frame-delta -1" gets as far as
            // the read function and is refused there with the value quoted.
            value = args[++i];
        }
        if (!option->read(o, value)) {
            // An empty value, or a switch without one, leaves out the "got" part: --store "" gives
            // "--store needs a file path".
            error = std::string(option->name) + " needs " + option->wants +
                    (value.empty() ? "" : ", got '" + value + "'");
            return std::nullopt;
        }
    }
    // The combinations are checked after the loop because the options may come in any order.
    if (!o.recordNpc.empty() && o.script.empty()) {
        error = "--record-npc needs --script FILE.json";
        return std::nullopt;
    }
    if (!o.trackPicture.empty() && o.screenshot.empty()) {
        error = "--track-picture needs --screenshot OUT.png";
        return std::nullopt;
    }
    // True when exactly one of the two was given.
    if (o.newLevel.empty() != o.fromLevel.empty()) {
        error = "--new-level NAME and --from LEVEL go together";
        return std::nullopt;
    }
    // Scripts and autoplay run headless without being told to. With --record-npc the flag stays as
    // the user gave it, so a recording can be watched in a window.
    if ((!o.script.empty() || o.autoplay) && o.recordNpc.empty()) o.headless = true;
    // These two force headless even alongside --record-npc.
    if (o.soak > 0 || o.channels) o.headless = true;
    return o;
}

}  // namespace Fennel::App
