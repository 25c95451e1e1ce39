// level_bench: levels loaded one after another, as the next button loads them
// once every level has been won (the shuffled cycle), headless. Figures:
//   - a level load: the frames that destroy the old level, instantiate the new
//     one and run its level-loaded handlers, and the frame that starts its
//     components. The fade's frames before them are not counted: the game
//     reads the level's files ahead in them, and the longest is printed;
//   - resident memory from the first level to the last of the session.
// Before every load the content's files are dropped from the system's file
// cache, so a level read for the first time is read from the disk.
//
//   level_bench [--content DIR] [--levels N]   (default 50 levels)

#include "bench/BenchOptions.h"
#include "bench/Figures.h"
#include "core/Level.h"
#include "core/Main.h"
#include "core/Singleton.h"
#include "engine/runtime/Runtime.h"
#include "engine/store/PlayerStore.h"
#include "engine/time/Time.h"
#include "game/GameStartup.h"
#include "game/flow/UIState.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Fennel::Bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kLoadTarget = 5e-3;             // s
constexpr double kGrowthTarget = 1024.0 * 1024;  // bytes of resident memory after the first cycle
constexpr uint64_t kSettleFrames = 45;           // the fade opening after a load, and a margin
constexpr uint64_t kMaxFramesPerLoad = 600;

double ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

double HeapInUse() {
    return static_cast<double>(mallinfo2().uordblks);
}

double MiB(double bytes) {
    return bytes / (1024.0 * 1024.0);
}

// Notes in which frame the loading routine shows the start screen (and asks
// for the old level's destruction) and in which it raises OnLevelLoaded.
class LoadWatch {
public:
    LoadWatch() {
        GameEvent& e = Singleton::Events();
        e.SetUI.AddListener<&LoadWatch::OnSetUI>(this);
        e.OnLevelLoaded.AddListener<&LoadWatch::OnLevelLoaded>(this);
    }
    ~LoadWatch() {
        GameEvent& e = Singleton::Events();
        e.SetUI.RemoveListener<&LoadWatch::OnSetUI>(this);
        e.OnLevelLoaded.RemoveListener<&LoadWatch::OnLevelLoaded>(this);
    }
    LoadWatch(const LoadWatch&) = delete;
    LoadWatch& operator=(const LoadWatch&) = delete;

    bool swapped = false;  // this frame: the start screen went up and the old level goes
    bool loaded = false;   // this frame: the new level was instantiated and announced

private:
    void OnSetUI(UIState state) { swapped = swapped || state == UIState::Start; }
    void OnLevelLoaded() { loaded = true; }
};

struct Load {
    double seconds = 0.0;               // the destroy, instantiate and start frames
    double fadeFrame = 0.0;             // the longest frame before them (the fade, reading ahead)
    bool cold = false;                  // the level's file was read for this load
    double resident = 0.0, heap = 0.0;  // after the load had settled
    std::string level;
};

double Frame(Engine::Runtime& session) {
    const Clock::time_point a = Clock::now();
    session.Driver().RunFrame(1.0 / 60.0);
    return std::chrono::duration<double>(Clock::now() - a).count();
}

// Runs frames until the next load is over; false when none comes.
bool MeasureLoad(Engine::Runtime& session, LoadWatch& watch, Load& load) {
    watch.swapped = watch.loaded = false;
    bool destroyed = false;
    for (uint64_t i = 0; i < kMaxFramesPerLoad; ++i) {
        const double t = Frame(session);
        if (watch.swapped && !destroyed) {
            load.seconds += t;
            destroyed = true;
        } else if (!destroyed) {
            load.fadeFrame = std::max(load.fadeFrame, t);
        }
        if (watch.loaded) {
            load.seconds += t + Frame(session);  // and the frame that starts the new level's components
            return true;
        }
    }
    return false;
}

std::string CurrentLevelName() {
    for (Level* level : Singleton::Entities().GetComponents<Level>())
        return level->Object().Name();
    return "?";
}

}  // namespace

// Drops the files under `root` from the system's file cache (clean pages only,
// which is all a game that only reads them leaves).
void EvictFiles(const std::string& root) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const int fd = open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        close(fd);
    }
}

int Main(int argc, char** argv) {
    BenchOptions options(argc, argv);
    UseContent(options.Content());
    const int count = std::atoi(options.Get("levels", "50").c_str());

    Engine::Runtime session(GameRuntime(Engine::PlayerStore::InMemory(), 1));
    // Every level won once: the next button draws from the shuffled cycle.
    Engine::PlayerStore::Active().SetString("SaveData",
                                            "{\"LevelNum\":1000,\"NextLevelList\":[],\"PrevLevelIndex\":-1}");
    if (!session.LoadScene(kMainScene)) return 1;
    session.Driver().RunFrame(1.0 / 60.0);  // the systems are made in the first frame
    LoadWatch watch;
    std::vector<Load> loads;
    std::vector<std::string> seen;
    for (int i = 0; i < count; ++i) {
        EvictFiles(options.Content());
        if (i > 0) Singleton::Events().OnNextButtonClicked.Invoke();
        Load load;
        if (!MeasureLoad(session, watch, load)) {
            std::fprintf(stderr, "level_bench: load %d never finished\n", i + 1);
            return 1;
        }
        for (uint64_t f = 0; f < kSettleFrames; ++f)
            session.Driver().RunFrame(1.0 / 60.0);
        load.level = CurrentLevelName();
        load.cold = std::find(seen.begin(), seen.end(), load.level) == seen.end();
        if (load.cold) seen.push_back(load.level);
        load.resident = ResidentBytes();
        load.heap = HeapInUse();
        loads.push_back(load);
    }

    std::printf("%-5s %-12s %-5s %9s %9s %9s\n", "load", "level", "cold", "ms", "rss MiB", "heap MiB");
    for (size_t i = 0; i < loads.size(); ++i) {
        const Load& l = loads[i];
        if (i < 10 || (i + 1) % 10 == 0) {
            std::printf("%-5zu %-12s %-5s %9.3f %9.2f %9.2f\n", i + 1, l.level.c_str(), l.cold ? "yes" : "",
                        l.seconds * 1e3, MiB(l.resident), MiB(l.heap));
        }
    }
    double worst = 0.0, worstWarm = 0.0, worstFade = 0.0;
    std::vector<double> warm;
    for (const Load& l : loads) {
        worst = std::max(worst, l.seconds);
        worstFade = std::max(worstFade, l.fadeFrame);
        if (!l.cold) {
            warm.push_back(l.seconds);
            worstWarm = std::max(worstWarm, l.seconds);
        }
    }
    std::sort(warm.begin(), warm.end());
    std::printf(
        "worst load %.3f ms (first reads included), worst later load %.3f ms, median later load %.3f ms\n",
        worst * 1e3, worstWarm * 1e3, warm.empty() ? 0.0 : warm[warm.size() / 2] * 1e3);
    // The level's files are read during the fade before the load: its frames carry that part.
    std::printf("longest frame of the fades before the loads (the files read ahead) %.3f ms\n",
                worstFade * 1e3);
    ReportFigure("Level load, cold file cache (worst of " + std::to_string(loads.size()) + ")",
                 Format(worst * 1e3, 2, " ms"), "<= 5 ms", worst <= kLoadTarget);
    // Growth is counted from the load by which every level had been read once.
    size_t cycle = 0;
    for (size_t i = 0; i < loads.size(); ++i) {
        if (loads[i].cold) cycle = i;
    }
    const double growth = loads.back().resident - loads[cycle].resident;
    std::printf(
        "resident %.2f MiB after load 1, %.2f MiB after load %zu (every level read), %.2f MiB after load %zu;"
        " heap in use %.2f -> %.2f MiB\n",
        MiB(loads.front().resident), MiB(loads[cycle].resident), cycle + 1, MiB(loads.back().resident),
        loads.size(), MiB(loads[cycle].heap), MiB(loads.back().heap));
    ReportFigure("Resident growth, load " + std::to_string(cycle + 1) + " to " + std::to_string(loads.size()),
                 Format(MiB(growth), 2, " MiB"), "none (<= 1 MiB)", growth <= kGrowthTarget);
    return 0;
}

}  // namespace Fennel::Bench

int main(int argc, char** argv) {
    return Fennel::Bench::Main(argc, argv);
}
