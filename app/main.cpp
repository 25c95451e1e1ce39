// fennel: the game, its headless runner and the authoring commands.

#include "app/CommandLine.h"
#include "core/Bootstrap.h"
#include "engine/app/EngineLoop.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Scene.h"
#include "engine/store/PlayerStore.h"
#include "game/GameComponents.h"
#include "game/GameSystems.h"
#include "sdk/SDKManagerAnalytics.h"
#include "sdk/SDKManagerSocial.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kMainScene = "Main.scene";

void RegisterEverything() { Fennel::RegisterGameComponents(Engine::ComponentRegistry::Global()); }

// What Bootstrap starts: the SDK managers in its creation step, then the game's systems.
Fennel::Bootstrap::Startup GameStartup() {
    return {{[] { CommonSDK::SDKManagerAnalytics::Instance().Init(); },
             [] { CommonSDK::SDKManagerSocial::Instance().Init(); }},
            Fennel::GameSystems()};
}

int Validate(const std::vector<std::string>& files) {
    size_t total = 0;
    for (const std::string& file : files) {
        std::vector<std::string> errors = Engine::ValidateFile(file);
        for (const std::string& e : errors) std::printf("%s\n", e.c_str());
        if (errors.empty()) std::printf("%s: ok\n", file.c_str());
        total += errors.size();
    }
    std::printf("%zu file%s checked, %zu error%s\n", files.size(), files.size() == 1 ? "" : "s", total,
                total == 1 ? "" : "s");
    return total == 0 ? 0 : 1;
}

int RunHeadless(const Fennel::App::Options& options) {
    Engine::Random::Seed(options.seed);
    Engine::PlayerStore::SetActive(std::make_unique<Engine::PlayerStore>(
        options.store.empty() ? Engine::PlayerStore::DefaultFile() : std::filesystem::path(options.store)));
    Fennel::Bootstrap::Configure(GameStartup());
    Engine::Scene scene;
    Engine::Scene::SetActive(&scene);
    const Engine::Template* main = Engine::TemplateLibrary::Global().Load(kMainScene);
    if (!main || !Engine::LoadScene(*main, scene)) {
        Engine::Log::Error(std::string("the main scene ") + kMainScene + ".json does not load");
        return 1;
    }
    Engine::EngineLoop loop(scene);
    uint64_t frames = options.frames.value_or(600);
    loop.RunFrames(frames, options.frameDelta);
    Engine::Log::Info("headless run finished after " + std::to_string(frames) + " frames");
    return 0;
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
    RegisterEverything();
    if (!options->validate.empty()) return Validate(options->validate);
    if (!options->headless) {
        std::fputs("fennel: this build has no window yet; run with --headless\n", stderr);
        return 2;
    }
    return RunHeadless(*options);
}
