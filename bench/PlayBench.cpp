// play_bench: the game played with its stored solutions, in a window or headless.
//   play_bench --memory headless|window   peak resident memory while the first
//                                          level is played to the win screen
//   play_bench --fps WIDTHxHEIGHT          frames per second during every level's
//                                          winning race (or --level N's), drawn and presented in a window
// plus --content DIR and --solutions DIR. The window needs a display (Xvfb) or
// SDL_VIDEODRIVER=offscreen; Mesa's software renderer draws it.

#include "bench/BenchOptions.h"
#include "bench/Figures.h"
#include "bench/LevelList.h"
#include "bench/RaceRun.h"
#include "engine/runtime/WindowHost.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>

namespace Fennel::Bench {
namespace {

constexpr double kWindowMemoryTarget = 150.0;   // MiB
constexpr double kHeadlessMemoryTarget = 40.0;  // MiB
constexpr double kFpsTarget = 60.0;

double PeakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // reported in KiB
}

std::unique_ptr<Engine::WindowHost> OpenWindow(int width, int height) {
    Engine::WindowOptions o;
    o.width = width;
    o.height = height;
    o.resizable = false;
    if (const char* samples = std::getenv("FENNEL_BENCH_MSAA")) o.multisamples = std::atoi(samples);
    auto host = std::make_unique<Engine::WindowHost>(o);
    host->GetWindow().SetVSyncCount(0);  // as fast as it draws
    if (std::getenv("FENNEL_BENCH_NO_SHADOWS")) host->GetRenderer().shadows = false;
    return host;
}

bool ParseSize(const std::string& text, int& width, int& height) {
    return std::sscanf(text.c_str(), "%dx%d", &width, &height) == 2 && width > 0 && height > 0;
}

int Memory(const std::vector<LevelRaces>& levels, bool window) {
    if (levels.empty() || !levels.front().error.empty()) {
        std::fprintf(stderr, "play_bench: the first level has no stored solution\n");
        return 1;
    }
    std::unique_ptr<Engine::WindowHost> host = window ? OpenWindow(720, 1280) : nullptr;
    RacePlan plan;
    plan.levelIndex = levels.front().index;
    plan.steps = levels.front().solution;
    RaceOptions options;
    options.window = host.get();
    RaceOutcome o = RunRace(plan, options);
    const double peak = PeakResidentMiB();
    std::printf("level %s played to the %s screen %s; peak resident %.1f MiB\n", levels.front().name.c_str(),
                o.result == "win" ? "win" : o.result.c_str(), window ? "in a window" : "headless", peak);
    if (window) {
        std::printf("driver: %s\n", host->GetWindow().DriverName().c_str());
        ReportFigure("Memory, window (peak resident)", Format(peak, 1, " MiB"), "<= 150 MiB",
                     peak <= kWindowMemoryTarget);
    } else {
        ReportFigure("Memory, headless (peak resident)", Format(peak, 1, " MiB"), "<= 40 MiB",
                     peak <= kHeadlessMemoryTarget);
    }
    return o.result == "win" ? 0 : 1;
}

int FrameRate(const std::vector<LevelRaces>& levels, int width, int height, int only) {
    std::unique_ptr<Engine::WindowHost> host = OpenWindow(width, height);
    std::printf("%dx%d, %s\n", width, height, host->GetWindow().DriverName().c_str());
    uint64_t frames = 0;
    double seconds = 0.0, worst = 1e9;
    for (const LevelRaces& level : levels) {
        if (!level.error.empty() || (only >= 0 && level.index != only)) continue;
        RacePlan plan;
        plan.levelIndex = level.index;
        plan.steps = level.solution;
        RaceOptions options;
        options.window = host.get();
        RaceOutcome o = RunRace(plan, options);
        double raceSeconds = 0.0;
        for (const RaceFrame& f : o.frames)
            raceSeconds += f.seconds;
        const double fps = static_cast<double>(o.frames.size()) / raceSeconds;
        std::printf("  %-12s %-6s %6zu frames %8.1f fps\n", level.name.c_str(), o.result.c_str(),
                    o.frames.size(), fps);
        frames += o.frames.size();
        seconds += raceSeconds;
        worst = std::min(worst, fps);
    }
    if (frames == 0) return 1;
    const double fps = static_cast<double>(frames) / seconds;
    std::printf("all races: %.1f fps, slowest race %.1f fps\n", fps, worst);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // The target is set for the phone size; larger sizes are reported beside it.
    const bool targeted = width == 720 && height == 1280;
    ReportFigure("Frame rate, race at " + size,
                 Format(fps, 0, " fps") + " (slowest race " + Format(worst, 0) + ")",
                 targeted ? ">= 60 fps" : "(reported)", !targeted || worst >= kFpsTarget);
    return 0;
}

}  // namespace

int Main(int argc, char** argv) {
    BenchOptions options(argc, argv);
    UseContent(options.Content());
    std::vector<LevelRaces> levels = ReadLevelRaces(options.Solutions(), 1);
    if (options.Has("memory")) return Memory(levels, options.Get("memory") == "window");
    int width = 0, height = 0;
    if (options.Has("fps") && ParseSize(options.Get("fps"), width, height)) {
        return FrameRate(levels, width, height, std::atoi(options.Get("level", "-1").c_str()));
    }
    std::fprintf(stderr, "usage: play_bench --memory headless|window | --fps WIDTHxHEIGHT [--content DIR]\n");
    return 2;
}

}  // namespace Fennel::Bench

int main(int argc, char** argv) {
    return Fennel::Bench::Main(argc, argv);
}
