// startup_bench: the game started in a window again and again, from the
// process start to its first presented frame:
//   - warm: the shader cache and the file cache as the last start left them
//     (one start before the timed ones);
//   - cold: an empty shader cache of its own, and the game, its content and
//     the libraries it loads dropped from the file cache before each start
//     (pages other processes have mapped stay, as they would on a phone).
// Also the game's own share: from the moment the GL context exists to the
// first presented frame, warm. Run it on a display (Xvfb).
//
//   startup_bench [--fennel PATH] [--probe PATH] [--content DIR] [--runs N]   (default 10)

#include "bench/BenchOptions.h"
#include "bench/Figures.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace Fennel::Bench {
namespace {

constexpr double kColdTarget = 0.250;  // s
constexpr double kWarmTarget = 0.120;  // s
constexpr double kOwnTarget = 0.025;   // s

// The libraries the game loads, by the start of their names, where Debian puts them.
constexpr const char* kLibraryFolder = "/usr/lib/x86_64-linux-gnu";
constexpr const char* kLibraries[] = {"libSDL2",  "libBullet", "libLinearMath", "libsqlite3", "libGLES",
                                      "libEGL",   "libGLX",    "libGL",         "libLLVM",    "libgallium",
                                      "libglapi", "libdrm",    "libX",          "libxcb",     "libstdc++"};

void Evict(const std::filesystem::path& file) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
}

void EvictTree(const std::filesystem::path& root) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ec)) {
        if (entry.is_regular_file(ec)) Evict(entry.path());
    }
}

// Drops the game, its content and its libraries from the file cache.
void EvictGame(const std::string& fennel, const std::string& content) {
    Evict(fennel);
    EvictTree(content);
    EvictTree(std::string(kLibraryFolder) + "/dri");
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(kLibraryFolder, ec)) {
        const std::string name = entry.path().filename().string();
        for (const char* prefix : kLibraries) {
            if (name.rfind(prefix, 0) == 0) Evict(entry.path());
        }
    }
}

long long Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

struct Start {
    double context = 0.0, presented = 0.0;  // seconds after the process start
};

bool StartOnce(const BenchOptions& o, Start& start, bool cold = false) {
    const std::string out = "/tmp/fennel-startup-" + std::to_string(getpid());
    std::remove(out.c_str());
    const std::string fennel = o.Get("fennel", FENNEL_BUILD_DIR "/app/fennel");
    const std::string content = o.Content().string();
    std::vector<std::string> args = {fennel, "--content", content};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.push_back("LD_PRELOAD=" + o.Get("probe", FENNEL_BUILD_DIR "/bench/libstartup_probe.so"));
    env.push_back("FENNEL_PROBE_OUT=" + out);
    std::string shaderCache;
    if (cold) {
        char folder[] = "/tmp/fennel-shaders-XXXXXX";
        if (mkdtemp(folder) == nullptr) return false;
        shaderCache = folder;
        env.push_back("MESA_SHADER_CACHE_DIR=" + shaderCache);
        EvictGame(fennel, content);
    }
    const long long t0 = Now();
    env.push_back("FENNEL_PROBE_T0=" + std::to_string(t0));
    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    for (std::string& e : env)
        envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!shaderCache.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(shaderCache, ec);
    }
    std::ifstream in(out);
    long long context = 0, presented = 0;
    if (!(in >> context >> presented)) return false;
    std::remove(out.c_str());
    start.context = static_cast<double>(context) * 1e-9;
    start.presented = static_cast<double>(presented) * 1e-9;
    return true;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int Main(int argc, char** argv) {
    BenchOptions options(argc, argv);
    const int runs = std::max(1, options.Runs(10));
    Start warm;
    if (!StartOnce(options, warm)) {
        std::fprintf(stderr, "startup_bench: the game did not present a frame (is there a display?)\n");
        return 1;
    }
    std::vector<double> total, own;
    for (int i = 0; i < runs; ++i) {
        Start s;
        if (!StartOnce(options, s)) return 1;
        total.push_back(s.presented);
        own.push_back(s.presented - s.context);
        std::printf("start %2d: first frame %7.1f ms, GL context at %7.1f ms, own share %6.1f ms\n", i + 1,
                    s.presented * 1e3, s.context * 1e3, (s.presented - s.context) * 1e3);
    }
    std::vector<double> cold;
    for (int i = 0; i < runs; ++i) {
        Start s;
        if (!StartOnce(options, s, true)) return 1;
        cold.push_back(s.presented);
        std::printf("cold start %2d: first frame %7.1f ms, GL context at %7.1f ms\n", i + 1,
                    s.presented * 1e3, s.context * 1e3);
    }
    const double t = Median(total), g = Median(own), c = Median(cold);
    const std::string median = " (median of " + std::to_string(runs) + ")";
    ReportFigure("Start-up to the first frame, cold caches" + median, Format(c * 1e3, 0, " ms"), "<= 250 ms",
                 c <= kColdTarget);
    ReportFigure("Start-up to the first frame, warm" + median, Format(t * 1e3, 0, " ms"), "<= 120 ms",
                 t <= kWarmTarget);
    ReportFigure("Start-up, the game's own share (warm)", Format(g * 1e3, 1, " ms"), "<= 25 ms",
                 g <= kOwnTarget);
    return 0;
}

}  // namespace Fennel::Bench

int main(int argc, char** argv) {
    return Fennel::Bench::Main(argc, argv);
}
