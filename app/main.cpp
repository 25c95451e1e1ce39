// fennel: the game. For now it boots the main scene headless.

#include "app/CommandLine.h"
#include "core/Bootstrap.h"
#include "engine/app/EngineLoop.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/scene/Scene.h"
#include "game/GameSystems.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

int RunHeadless(const Fennel::App::Options& options) {
    Engine::Random::Seed(options.seed);
    Fennel::Bootstrap::Configure({{}, Fennel::GameSystems()});
    Engine::Scene scene;
    Engine::Scene::SetActive(&scene);
    {
        Engine::CreationBatch batch(scene);
        scene.CreateObject("Bootstrap").AddComponent<Fennel::Bootstrap>();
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
    if (!options->headless) {
        std::fputs("fennel: this build has no window yet; run with --headless\n", stderr);
        return 2;
    }
    return RunHeadless(*options);
}
