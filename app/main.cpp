// fennel: the game in a window, its headless runner and the authoring commands.
//
// Exit codes: 0 done; 1 the run failed (what failed is printed); 2 the command
// line or a file it names is wrong; 70 an internal error (an exception no part
// of the program expected, printed with what it said).

#include "app/CommandLine.h"
#include "app/Gallery.h"
#include "app/LevelChecker.h"
#include "app/Soak.h"
#include "app/Tools.h"
#include "engine/log/Log.h"
#include "engine/platform/Cores.h"
#include "engine/platform/Window.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/WindowHost.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Template.h"
#include "engine/store/PlayerStore.h"
#include "engine/ui/Font.h"
#include "engine/util/Utf8.h"
#include "game/GameStartup.h"
#include "game/flow/PlayerSettings.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

using Fennel::App::Options;

constexpr int kInternalError = 70;

void Print(const std::string& line) {
    std::printf("%s\n", Engine::ValidUtf8(line).c_str());
}

int Validate(const Options& o) {
    Fennel::RegisterAllComponents();
    Fennel::App::RegisterGalleryComponents();
    std::vector<std::string> checked, errors;
    if (o.validateFiles.empty()) {
        Fennel::App::FolderCheck folder = Fennel::App::ValidateContentFolder();
        checked = folder.checked;
        errors = folder.errors;
        for (const std::string& e : errors)
            Print(e);
    } else {
        for (const std::string& file : o.validateFiles) {
            Fennel::App::FileCheck check = Fennel::App::ValidateContentFile(file, true);
            for (const std::string& e : check.errors)
                Print(e);
            if (check.errors.empty()) Print(file + ": ok");
            checked.push_back(file);
            errors.insert(errors.end(), check.errors.begin(), check.errors.end());
        }
    }
    std::printf("%zu file%s checked, %zu error%s\n", checked.size(), checked.size() == 1 ? "" : "s",
                errors.size(), errors.size() == 1 ? "" : "s");
    return errors.empty() ? 0 : 1;
}

// Tools leave the player's own progress alone unless --store names a file.
std::unique_ptr<Engine::PlayerStore> ToolStore(const Options& o) {
    return o.store.empty() ? Engine::PlayerStore::InMemory() : Engine::PlayerStore::OpenPlayers(o.store);
}

int RunHeadless(const Options& o) {
    Engine::Screen::SetSize(o.width, o.height);
    Engine::LogCapture log;
    std::unique_ptr<Engine::PlayerStore> store = ToolStore(o);
    if (!store) return 1;
    Engine::Runtime runtime(Fennel::GameRuntime(std::move(store), o.seed));
    if (!runtime.LoadScene(Fennel::kMainScene)) return 1;
    uint64_t frames = o.frames.value_or(600);
    if (!o.screenshot.empty()) {
        std::string error;
        bool ok = Engine::CaptureFrames(runtime.Loop(),
                                        {o.width, o.height, frames, o.frameDelta, 4, o.screenshot}, &error);
        if (!ok) Engine::Log::Error("screenshot: " + error);
        return ok ? 0 : 1;
    }
    runtime.Driver().RunFrames(frames, o.frameDelta);
    size_t errors = log.Count(Engine::LogLevel::Error);
    Engine::Log::Info("headless run finished after " + std::to_string(frames) + " frames, " +
                      std::to_string(errors) + " error line" + (errors == 1 ? "" : "s"));
    return errors == 0 ? 0 : 1;
}

int RunWindow(const Options& o) {
    // The first frame's text needs the font; it is baked while the window opens.
    Engine::Font::BakeAhead(Engine::Font::kDefaultPath);
    Engine::WindowOptions window;
    window.width = o.width;
    window.height = o.height;
    std::unique_ptr<Engine::WindowHost> host;
    try {
        host = std::make_unique<Engine::WindowHost>(window);
    } catch (const std::exception& e) {
        std::fprintf(stderr,
                     "fennel: cannot open the game's window: %s\n(run with --headless to play without one)\n",
                     e.what());
        return 1;
    }
    Engine::Runtime::SetAudio({true, o.audioOut});
    // Played on a machine that draws slowly, the game starts at a lower
    // quality; a chosen one is kept. Pictures keep the full one.
    if (o.screenshot.empty() && !Engine::WindowHost::RunsInBrowser()) {
        const Engine::Vec2i size = host->GetWindow().DrawableSize();
        Fennel::PlayerSettings::SetDefaultQuality(Fennel::PlayerSettings::DefaultQualityFor(
            host->GetWindow().SoftwareRenderer(), Engine::UsableCores(), size.x * size.y));
    }
    // Opened once the window is there: a run that cannot show itself leaves the progress alone.
    std::unique_ptr<Engine::PlayerStore> store = Engine::PlayerStore::OpenPlayers(o.store);
    if (!store) return 1;
    auto runtime = std::make_unique<Engine::Runtime>(Fennel::GameRuntime(std::move(store), o.seed));
    runtime->Driver().renderer = &host->GetRenderer();
    if (!runtime->LoadScene(Fennel::kMainScene)) return 1;
    Engine::RunOptions run;
    run.frames = o.frames.value_or(0);
    run.screenshotPath = o.screenshot;
    const bool ok = host->Run(runtime->Driver(), run);
    if (Engine::WindowHost::RunsInBrowser()) {
        // The page's frames go on with the game after this returns.
        host.release();
        runtime.release();
    }
    return ok ? 0 : 1;
}

int Run(const Options& o) {
    if (!o.content.empty()) Engine::TemplateLibrary::Global().SetContentRoot(o.content);
    // Recorded in any run that asks; heard only in the game's window (RunWindow).
    Engine::Runtime::SetAudio({false, o.audioOut});
    if (o.validate) return Validate(o);
    if (o.gallery) return Fennel::App::RunGallery(o.headless, o.screenshot, o.frames.value_or(0), o.page);
    if (!o.newLevel.empty()) return Fennel::App::RunNewLevel(o.newLevel, o.fromLevel);
    if (!o.trackPicture.empty())
        return Fennel::App::RunTrackPicture(o.trackPicture, o.screenshot, o.width, o.height);
    if (!o.recordNpc.empty())
        return Fennel::App::RunRecordNpc(o.recordNpc, o.script, o.width, o.height, o.frameDelta);
    if (o.soak > 0) {
        return Fennel::App::RunSoakCommand(
            {o.soak, o.seed, o.report, o.store, o.width, o.height, o.frameDelta});
    }
    if (o.channels) return Fennel::App::RunChannelList(o.seed, o.width, o.height);
    if (o.autoplay) return Fennel::App::RunAutoplay(o.report, o.seed, o.width, o.height, o.frameDelta);
    if (!o.script.empty()) {
        return Fennel::App::RunScriptCommand(o.script, o.report, o.store, o.screenshot, o.width, o.height,
                                             o.frameDelta);
    }
    return o.headless ? RunHeadless(o) : RunWindow(o);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = Fennel::App::ParseCommandLine(args, error);
    if (!options) {
        std::fprintf(stderr, "fennel: %s\n%s", Engine::ValidUtf8(error).c_str(),
                     Fennel::App::Usage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(Fennel::App::Usage().c_str(), stdout);
        return 0;
    }
    // The one place an exception nothing else expected ends up: a message and a code, never an abort.
    try {
        return Run(*options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fennel: internal error: %s\n", Engine::ValidUtf8(e.what()).c_str());
    } catch (...) {
        std::fprintf(stderr, "fennel: internal error: an exception of unknown type\n");
    }
    return kInternalError;
}
