#include "app/CommandLine.h"

#include <charconv>

namespace Fennel::App {
namespace {

constexpr double kMaxFrameDelta = 1.0;  // seconds: longer frames would only be cut to the engine's cap

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

std::string Usage() {
    return "usage: fennel [--headless] [--frames N] [--seed S] [--frame-delta SECONDS] [--store FILE]\n"
           "              [--screenshot OUT.png] [--size WIDTHxHEIGHT]\n"
           "       fennel --validate [FILE...]\n"
           "       fennel --headless --script FILE.json [--report OUT.json] [--screenshot OUT.png]\n"
           "       fennel --headless --autoplay [--report OUT.json]\n"
           "       fennel --record-npc LEVEL --script FILE.json\n"
           "       fennel --headless --soak N [--seed S] [--report OUT.json]\n"
           "       fennel --headless --channels\n"
           "       fennel --gallery [--page PAGE] [--headless] [--frames N] [--screenshot OUT.png]\n"
           "  --headless          run without a window, with a fixed frame step\n"
           "  --frames N          stop after N frames\n"
           "  --screenshot FILE   write the last frame as a PNG (offscreen when headless)\n"
           "  --size WxH          window or screen size in pixels (default 720x1280)\n"
           "  --seed S            seed of the shared random generator (default 1)\n"
           "  --frame-delta SEC   seconds per headless frame, above 0 and at most 1 (default 1/60)\n"
           "  --content DIR       the scene data folder (default: the game's content/)\n"
           "  --store FILE        the player's progress file (default: $XDG_DATA_HOME/fennel/player.sqlite3)\n"
           "  --validate [FILE...] check scene data files (all of the content folder when none is named),\n"
           "                      print every error, exit 0 when all are sound\n"
           "  --script FILE       play a scripted session (docs/scripting.md)\n"
           "  --report FILE       write the session's or the autoplay's report here\n"
           "  --autoplay          race every level's stored solution (must win) and weak car (must lose)\n"
           "  --record-npc LEVEL  play --script on LEVEL (e.g. levels/Level03) and write the recorded\n"
           "                      opponent script into the level file\n"
           "  --soak N            play N races with random player actions; fails on unexpected error\n"
           "                      lines or, from 200 races on, memory growth over 10% after race 100\n"
           "  --channels          once the first level is loaded, print every channel with its listeners\n"
           "                      in the order they are called\n"
           "  --gallery           open the kit's gallery instead of the game\n"
           "  --page PAGE         the gallery page to open: chests (default), skins, gauges or draw\n";
}

std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* name) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = std::string(name) + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--frames") {
            const std::string* v = value("--frames");
            uint64_t n = 0;
            if (!v || !ParseNumber(*v, n)) {
                if (v) error = "--frames needs a whole number, got '" + *v + "'";
                return std::nullopt;
            }
            o.frames = n;
        } else if (a == "--seed") {
            const std::string* v = value("--seed");
            if (!v || !ParseNumber(*v, o.seed)) {
                if (v) error = "--seed needs a whole number, got '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--frame-delta") {
            const std::string* v = value("--frame-delta");
            if (!v || !ParseNumber(*v, o.frameDelta) || !(o.frameDelta > 0.0) || !(o.frameDelta <= kMaxFrameDelta)) {
                if (v) error = "--frame-delta needs a number of seconds above 0 and at most 1, got '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--screenshot") {
            const std::string* v = value("--screenshot");
            if (!v || v->empty()) {
                if (v) error = "--screenshot needs a file path";
                return std::nullopt;
            }
            o.screenshot = *v;
        } else if (a == "--size") {
            const std::string* v = value("--size");
            size_t x = v ? v->find('x') : std::string::npos;
            if (!v || x == std::string::npos || !ParseNumber(v->substr(0, x), o.width) ||
                !ParseNumber(v->substr(x + 1), o.height) || o.width < 16 || o.height < 16 || o.width > 8192 ||
                o.height > 8192) {
                if (v) error = "--size needs WIDTHxHEIGHT in pixels (16 to 8192), got '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--content") {
            const std::string* v = value("--content");
            if (!v || v->empty()) {
                if (v) error = "--content needs a folder";
                return std::nullopt;
            }
            o.content = *v;
        } else if (a == "--script" || a == "--report" || a == "--record-npc") {
            const std::string* v = value(a.c_str());
            if (!v || v->empty()) {
                if (v) error = a + " needs a value";
                return std::nullopt;
            }
            (a == "--script" ? o.script : a == "--report" ? o.report : o.recordNpc) = *v;
        } else if (a == "--soak") {
            const std::string* v = value("--soak");
            if (!v || !ParseNumber(*v, o.soak) || o.soak == 0) {
                if (v) error = "--soak needs a number of races of 1 or more, got '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--gallery") {
            o.gallery = true;
        } else if (a == "--page") {
            const std::string* v = value("--page");
            if (!v || (*v != "chests" && *v != "skins" && *v != "gauges" && *v != "draw")) {
                if (v) error = "--page needs chests, skins, gauges or draw, got '" + *v + "'";
                return std::nullopt;
            }
            o.page = *v;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--channels") {
            o.channels = true;
        } else if (a == "--store") {
            const std::string* v = value("--store");
            if (!v || v->empty()) {
                if (v) error = "--store needs a file path";
                return std::nullopt;
            }
            o.store = *v;
        } else if (a == "--validate") {
            o.validate = true;
            while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.validateFiles.push_back(args[++i]);
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    if (!o.recordNpc.empty() && o.script.empty()) {
        error = "--record-npc needs --script FILE.json";
        return std::nullopt;
    }
    if ((!o.script.empty() || o.autoplay) && o.recordNpc.empty()) o.headless = true;
    if (o.soak > 0 || o.channels) o.headless = true;
    return o;
}

}  // namespace Fennel::App
