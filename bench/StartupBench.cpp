// startup_bench: the game started in a window again and again, from the
// process start to its first presented frame, with the shader cache warm (one
// start before the timed ones). Also the game's own share: from the moment the
// GL context exists to the first presented frame. Run it on a display (Xvfb).
//
//   startup_bench [--fennel PATH] [--probe PATH] [--content DIR] [--runs N]   (default 10)

#include "bench/BenchOptions.h"
#include "bench/Figures.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace Fennel::Bench {
namespace {

constexpr double kStartTarget = 0.300;  // s
constexpr double kOwnTarget = 0.050;    // s

long long Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

struct Start {
    double context = 0.0, presented = 0.0;  // seconds after the process start
};

bool StartOnce(const BenchOptions& o, Start& start) {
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
    const double t = Median(total), g = Median(own);
    ReportFigure("Start-up to the first frame (median of " + std::to_string(runs) + ")",
                 Format(t * 1e3, 0, " ms"), "<= 300 ms", t <= kStartTarget);
    ReportFigure("Start-up, the game's own share", Format(g * 1e3, 1, " ms"), "<= 50 ms", g <= kOwnTarget);
    return 0;
}

}  // namespace Fennel::Bench

int main(int argc, char** argv) {
    return Fennel::Bench::Main(argc, argv);
}
