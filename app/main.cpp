// fennel: the game in a window, its headless runner and the authoring commands.

#include "app/CommandLine.h"
#include "app/Gallery.h"
#include "app/GameSession.h"
#include "app/LevelChecker.h"
#include "app/Soak.h"
#include "app/Tools.h"
#include "engine/log/Log.h"
#include "engine/platform/WindowHost.h"
#include "engine/render/Screen.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Template.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Fennel::App::GameSession;
using Fennel::App::Options;

int Validate(const std::vector<std::string>& files) {
    Fennel::App::RegisterAllComponents();
    size_t total = 0;
    for (const std::string& file : files) {
        std::vector<std::string> errors = Fennel::App::ValidateLevelFile(file);
        for (const std::string& e : errors) std::printf("%s\n", e.c_str());
        if (errors.empty()) std::printf("%s: ok\n", file.c_str());
        total += errors.size();
    }
    std::printf("%zu file%s checked, %zu error%s\n", files.size(), files.size() == 1 ? "" : "s", total,
                total == 1 ? "" : "s");
    return total == 0 ? 0 : 1;
}

int RunHeadless(const Options& o) {
    Engine::Screen::SetSize(o.width, o.height);
    std::unique_ptr<Engine::PlayerStore> store = GameSession::OpenStore(o.store);
    if (!store) return 1;
    GameSession session(std::move(store), o.seed);
    if (!session.LoadMainScene()) return 1;
    uint64_t frames = o.frames.value_or(600);
    if (!o.screenshot.empty()) {
        std::string error;
        bool ok = Engine::CaptureFrames(session.Loop(), {o.width, o.height, frames, o.frameDelta, 4, o.screenshot}, &error);
        if (!ok) Engine::Log::Error("screenshot: " + error);
        return ok ? 0 : 1;
    }
    session.Driver().RunFrames(frames, o.frameDelta);
    Engine::Log::Info("headless run finished after " + std::to_string(frames) + " frames");
    return 0;
}

int RunWindow(const Options& o) {
    std::unique_ptr<Engine::PlayerStore> store = GameSession::OpenStore(o.store);
    if (!store) return 1;
    Engine::WindowOptions window;
    window.width = o.width;
    window.height = o.height;
    Engine::WindowHost host(window);
    GameSession session(std::move(store), o.seed);
    session.Driver().renderer = &host.GetRenderer();
    if (!session.LoadMainScene()) return 1;
    Engine::RunOptions run;
    run.frames = o.frames.value_or(0);
    run.screenshotPath = o.screenshot;
    return host.Run(session.Driver(), run) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = Fennel::App::ParseCommandLine(args, error);
    if (!options) {
        std::fprintf(stderr, "fennel: %s\n%s", error.c_str(), Fennel::App::Usage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(Fennel::App::Usage().c_str(), stdout);
        return 0;
    }
    if (!options->content.empty()) Engine::TemplateLibrary::Global().SetContentRoot(options->content);
    if (!options->validate.empty()) return Validate(options->validate);
    const Options& o = *options;
    if (o.gallery) return Fennel::App::RunGallery(o.headless, o.screenshot, o.frames.value_or(0), o.page);
    if (!o.recordNpc.empty()) return Fennel::App::RunRecordNpc(o.recordNpc, o.script, o.width, o.height);
    if (o.soak > 0) return Fennel::App::RunSoakCommand({o.soak, o.seed, o.report, o.store, o.width, o.height});
    if (o.autoplay) return Fennel::App::RunAutoplay(o.report, o.seed, o.width, o.height);
    if (!o.script.empty()) {
        return Fennel::App::RunScriptCommand(o.script, o.report, o.store, o.screenshot, o.width, o.height);
    }
    return options->headless ? RunHeadless(*options) : RunWindow(*options);
}
