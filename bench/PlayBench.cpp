// play_bench: the game played with its stored solutions, in a window or headless.
//   play_bench --memory headless|window   peak resident memory while the first
//   [--levels N]                           N levels' solutions (default 8) are played
//                                          to the end of their race, one process for all
//   play_bench --fps WIDTHxHEIGHT          frames per second during every level's
//   [--fps-target N]                       winning race (or --level N's), drawn and presented
//                                          in a window; the target defaults to 60
//   play_bench --idle                      CPU used (all the process's threads) while the
//                                          game idles in a window on the build screen and on
//                                          the pause screen, at the display's pace
// plus --content DIR and --solutions DIR, and for a window --quality high|medium|low
// (by default the one the game's window would start at on this machine). The
// window needs a display (Xvfb) or SDL_VIDEODRIVER=offscreen; Mesa's software
// renderer draws it.

#include "bench/BenchOptions.h"
#include "bench/Figures.h"
#include "bench/LevelList.h"
#include "bench/RaceRun.h"
#include "engine/input/Input.h"
#include "engine/platform/Cores.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/WindowHost.h"
#include "engine/store/PlayerStore.h"
#include "engine/time/Time.h"
#include "game/GameStartup.h"
#include "game/flow/PlayerSettings.h"

#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <optional>
#include <string>

namespace Fennel::Bench {
namespace {

// The reports in Memory and Idle spell these limits out again as text, so a changed number has to
// be changed in both places.
constexpr double kWindowMemoryTarget = 120.0;   // MiB
constexpr double kHeadlessMemoryTarget = 16.0;  // MiB
constexpr double kIdleTarget = 0.3;             // cores

// The kernel's high-water mark for the whole process: it does not fall when memory is freed, so it
// covers the heaviest race of a run and each setup needs its own process.
double PeakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // reported in KiB
}

// The window of the memory and frame rate runs. Idle opens its own, because the uncapped drawing
// set here would keep the processor busy and hide what idling costs.
std::unique_ptr<Engine::WindowHost> OpenWindow(int width, int height) {
    Engine::WindowOptions o;
    o.width = width;
    o.height = height;
    o.resizable = false;
    if (const char* samples = std::getenv("FENNEL_BENCH_MSAA")) o.multisamples = std::atoi(samples);
    auto host = std::make_unique<Engine::WindowHost>(o);
    host->GetWindow().SetVSyncCount(0);  // as fast as it draws
    // Only the variable's presence counts, so setting it to 0 also turns the shadows off.
    if (std::getenv("FENNEL_BENCH_NO_SHADOWS")) host->GetRenderer().shadows = false;
    return host;
}

// The quality the game starts at on this machine, as the game's window picks
// it, unless one is asked for; made the game's default.
PlayerSettings::Quality StartQuality(Engine::WindowHost& host, std::optional<PlayerSettings::Quality> asked) {
    const Engine::Vec2i size = host.GetWindow().DrawableSize();
    const PlayerSettings::Quality quality =
        asked ? *asked
              : PlayerSettings::DefaultQualityFor(host.GetWindow().SoftwareRenderer(), Engine::UsableCores(),
                                                  size.x * size.y);
    // Callers do this before they make a session, so that the game starts at the quality the
    // report names.
    PlayerSettings::SetDefaultQuality(quality);
    return quality;
}

// Both numbers must be read and be positive. "1280" alone returns false with width already
// written, so the sizes are not to be used after a failure.
bool ParseSize(const std::string& text, int& width, int& height) {
    return std::sscanf(text.c_str(), "%dx%d", &width, &height) == 2 && width > 0 && height > 0;
}

// Plays the levels one after another through RunRace, then reads the peak once. It returns 0 when
// every race is won; a peak over its limit is reported but does not change the exit code.
int Memory(const std::vector<LevelRaces>& levels, bool window, int count,
           std::optional<PlayerSettings::Quality> asked) {
    // One window serves all the races and is still open when the peak is read; a null host makes
    // RunRace play headless.
    std::unique_ptr<Engine::WindowHost> host = window ? OpenWindow(720, 1280) : nullptr;
    const PlayerSettings::Quality quality = host ? StartQuality(*host, asked) : PlayerSettings::Quality::High;
    int races = 0, wins = 0;
    for (const LevelRaces& level : levels) {
        // The count limits the index, not the number of races: with 8, levels 0 to 7 qualify, and
        // an error in one of them leaves seven races.
        if (!level.error.empty() || level.index >= count) continue;
        RacePlan plan;
        plan.levelIndex = level.index;
        plan.steps = level.solution;
        RaceOptions options;
        options.window = host.get();
        const RaceOutcome o = RunRace(plan, options);
        ++races;
        wins += o.result == "win" ? 1 : 0;
    }
    if (races == 0) {
        std::fprintf(stderr, "play_bench: no level has a stored solution\n");
        return 1;
    }
    const double peak = PeakResidentMiB();
    std::printf("%d levels played to the end of their race %s (%d wins); peak resident %.1f MiB\n", races,
                window ? "in a window" : "headless", wins, peak);
    if (window) {
        std::printf("driver: %s\n", host->GetWindow().DriverName().c_str());
        ReportFigure("Memory, window (peak resident, " + std::to_string(races) + " races; quality " +
                         PlayerSettings::QualityName(quality) + ")",
                     Format(peak, 1, " MiB"), "<= 120 MiB", peak <= kWindowMemoryTarget);
    } else {
        ReportFigure("Memory, headless (peak resident, " + std::to_string(races) + " races)",
                     Format(peak, 1, " MiB"), "<= 16 MiB", peak <= kHeadlessMemoryTarget);
    }
    return wins == races ? 0 : 1;
}

// User plus system time over all the process's threads, so two busy threads add about two seconds
// for each second that passes.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Cores busy over the next `frames` real-time frames of the host's loop.
double CoresOver(Engine::WindowHost& host, Engine::FrameDriver& driver, uint64_t& frames, uint64_t more) {
    const double cpu = CpuSeconds();
    const auto wall = std::chrono::steady_clock::now();
    // The host is given the running total, not the frames to add: Idle's calls make it 180, 480,
    // 481, 541 and 841.
    frames += more;
    host.Run(driver, {frames, 0.0, ""});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    // For example, 1.5 s of CPU time during 5 s of wall time are 0.3 cores; several busy threads
    // can bring the result above 1.
    return (CpuSeconds() - cpu) / seconds;
}

// Measures two screens in one session, the pause screen after pressing P. It returns 1 only if the
// scene does not load; figures over the limit and a failed pause check are just printed.
int Idle(std::optional<PlayerSettings::Quality> asked) {
    Engine::WindowOptions o;
    o.width = 720;
    o.height = 1280;
    o.resizable = false;
    Engine::WindowHost host(o);
    const PlayerSettings::Quality quality = StartQuality(host, asked);
    Engine::Runtime session(GameRuntime(Engine::PlayerStore::InMemory(), 1));
    Engine::FrameDriver& driver = session.Driver();
    driver.renderer = &host.GetRenderer();
    if (!session.LoadScene(kMainScene)) return 1;
    uint64_t frames = 0;
    CoresOver(host, driver, frames, 180);  // the level, its fade and the tutorial's first looks
    const double build = CoresOver(host, driver, frames, 300);
    // The key stays down for one whole frame; released before a frame has run, the press could go
    // unseen by the game.
    Engine::Input::PushKey(Engine::Key::P, true);
    CoresOver(host, driver, frames, 1);
    Engine::Input::PushKey(Engine::Key::P, false);
    CoresOver(host, driver, frames, 60);
    // Read at both ends of the measured frames, since a game running during part of them would
    // make the pause figure meaningless.
    const bool pausedBefore = Engine::Time::Clock().Paused();
    const double paused = CoresOver(host, driver, frames, 300);
    if (!pausedBefore || !Engine::Time::Clock().Paused()) {
        std::fprintf(stderr, "play_bench: the game was not paused %s the pause screen's frames\n",
                     pausedBefore ? "at the end of" : "at the start of");
    }
    std::printf("720x1280 window at %d Hz, %s, quality %s\n", host.GetWindow().RefreshRate(),
                host.GetWindow().DriverName().c_str(), PlayerSettings::QualityName(quality));
    ReportFigure("CPU idle on the build screen, window", Format(build, 2, " cores"), "<= 0.3 core",
                 build <= kIdleTarget);
    ReportFigure("CPU idle on the pause screen, window", Format(paused, 2, " cores"), "<= 0.3 core",
                 paused <= kIdleTarget);
    return 0;
}

// "high", "medium" or "low".
std::optional<PlayerSettings::Quality> QualityNamed(const std::string& name) {
    using Q = PlayerSettings::Quality;
    // The accepted names follow QualityName, put in lower case. The name asked for is compared as
    // typed, so "High" is not found.
    for (Q q : {Q::High, Q::Medium, Q::Low}) {
        std::string shown = PlayerSettings::QualityName(q);
        std::transform(shown.begin(), shown.end(), shown.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (shown == name) return q;
    }
    return std::nullopt;
}

// The target is held against the slowest race, while the overall rate divides all frames by all
// seconds. Races of 600 frames in 6 s and 600 in 12 s give 66.7 fps overall and 50 for the
// slowest, which misses a target of 60.
int FrameRate(const std::vector<LevelRaces>& levels, int width, int height, int only, double target,
              std::optional<PlayerSettings::Quality> asked) {
    std::unique_ptr<Engine::WindowHost> host = OpenWindow(width, height);
    const PlayerSettings::Quality quality = StartQuality(*host, asked);
    std::printf("%dx%d, %s, %d cores, quality %s\n", width, height, host->GetWindow().DriverName().c_str(),
                Engine::UsableCores(), PlayerSettings::QualityName(quality));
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
        // Only the frames RunRace returns are summed, so loading and the scripted steps do not
        // count. Presenting does, because RunRace hooks it into the frame's drawing.
        for (const RaceFrame& f : o.frames)
            raceSeconds += f.seconds;
        const double fps = static_cast<double>(o.frames.size()) / raceSeconds;
        std::printf("  %-12s %-6s %6zu frames %8.1f fps\n", level.name.c_str(), o.result.c_str(),
                    o.frames.size(), fps);
        frames += o.frames.size();
        seconds += raceSeconds;
        worst = std::min(worst, fps);
    }
    // Also the way out when `only` matches no level; it comes before the division by a total time
    // of zero.
    if (frames == 0) return 1;
    const double fps = static_cast<double>(frames) / seconds;
    std::printf("all races: %.1f fps, slowest race %.1f fps\n", fps, worst);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const int cores = Engine::UsableCores();
    // Indices count from 0 but are shown from 1: --level 0 is reported as "level 1's race".
    const std::string races = only >= 0 ? "level " + std::to_string(only + 1) + "'s race" : "races";
    ReportFigure("Frame rate, " + races + " at " + size + " on " + std::to_string(cores) + " cores",
                 Format(fps, 0, " fps") + " (slowest race " + Format(worst, 0) + "; quality " +
                     PlayerSettings::QualityName(quality) + ")",
                 ">= " + Format(target, 0, " fps") + " (slowest race)", worst >= target);
    return 0;
}

}  // namespace

// The first mode that applies wins, in the order memory, idle, fps. With none, or with a size or
// quality that cannot be read, the usage is printed and the exit code is 2.
int Main(int argc, char** argv) {
    BenchOptions options(argc, argv);
    UseContent(options.Content());
    std::vector<LevelRaces> levels = ReadLevelRaces(options.Solutions(), 1);
    const std::optional<PlayerSettings::Quality> quality =
        options.Has("quality") ? QualityNamed(options.Get("quality")) : std::nullopt;
    // False only when --quality was given with an unknown name; every mode is then passed over,
    // rather than measuring at a quality nobody asked for.
    const bool qualityRead = quality || !options.Has("quality");
    if (options.Has("memory") && qualityRead) {
        return Memory(levels, options.Get("memory") == "window",
                      std::atoi(options.Get("levels", "8").c_str()), quality);
    }
    if (options.Has("idle") && qualityRead) return Idle(quality);
    int width = 0, height = 0;
    if (options.Has("fps") && ParseSize(options.Get("fps"), width, height) && qualityRead) {
        // Without --level the index is -1, which FrameRate takes as every level.
        return FrameRate(levels, width, height, std::atoi(options.Get("level", "-1").c_str()),
                         std::atof(options.Get("fps-target", "60").c_str()), quality);
    }
    std::fprintf(stderr,
                 "usage: play_bench --memory headless|window | --fps WIDTHxHEIGHT [--fps-target N] | --idle\n"
                 "       [--quality high|medium|low] [--content DIR] [--solutions DIR]\n");
    return 2;
}

}  // namespace Fennel::Bench

int main(int argc, char** argv) {
    return Fennel::Bench::Main(argc, argv);
}
