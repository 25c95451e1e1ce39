// Rendering costs with Mesa's software renderer, offscreen:
//   render_bench                         frames per second of a level-sized scene
//                                        (about 60 meshes, 200 particles, a UI screen)
//                                        at 720x1280 and 1080x1920, with and without
//                                        4x antialiasing, and the mip levels of a
//                                        1024x1024 image (Google Benchmark)
//   render_bench --startup [N]           start-up to the first presented frame, median
//                                        of N runs of a fresh process, and peak memory
//   render_bench --screenshots DIR       writes the two screenshots of the docs
// (--first-frame W H is the child process that --startup measures.)

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/EngineLoop.h"
#include "engine/runtime/FrameDriver.h"
#include "engine/runtime/WindowHost.h"
#include "engine/scene/Scene.h"
#include "engine/time/FrameRate.h"
#include "engine/time/Time.h"
#include "scenes/DemoScenes.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace Fennel::Bench {
namespace {

uint64_t MonotonicNanoseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

// The demo level with enough blocks for about 60 meshes and a steady 200 particles.
void BuildLevel(Engine::Scene& scene) {
    Engine::ParticleEffect& fx = Demo::Build3D(scene, 25);
    fx.looping = true;
    fx.burstCount = 200;
    fx.maxParticles = 200;
    fx.lifetime = 1.4f;
    fx.lifetimeSpread = 0.0f;
    fx.rate = 200.0f / 1.4f;
    fx.Play();
    Demo::BuildUi(scene);
}

void BM_Frame(benchmark::State& state) {
    Engine::FrameRate::SetVSyncCount(0);
    Engine::Time::Reset();
    Engine::Scene scene;
    Engine::Scene::SetActive(&scene);
    BuildLevel(scene);
    Engine::EngineLoop loop(scene);
    Engine::WindowOptions options =
        Engine::WindowOptions::Offscreen(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    options.multisamples = static_cast<int>(state.range(2));
    Engine::WindowHost host(options);
    Engine::FrameDriver driver(loop);
    Engine::RunOptions one;
    one.frames = 1;
    one.fixedDelta = 1.0 / 60.0;
    host.Run(driver, one);  // warm: shaders, GPU copies of meshes and textures
    for (auto _ : state) {
        host.Run(driver, one);
        host.GetRenderer().Finish();
    }
    const Engine::RenderStats& s = host.GetRenderer().LastFrame();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = s.drawCalls;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    Engine::Scene::SetActive(nullptr);
}
// Width, height, antialiasing samples (the window's default is 4).
BENCHMARK(BM_Frame)
    ->Args({720, 1280, 4})
    ->Args({1080, 1920, 4})
    ->Args({720, 1280, 0})
    ->Args({1080, 1920, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The mip levels of a 1024x1024 image, made on the CPU when a texture goes up
// (the font atlas has one channel, images four).
void BM_MipChain(benchmark::State& state) {
    Engine::Image img;
    img.width = img.height = 1024;
    img.channels = static_cast<int>(state.range(0));
    img.rgba.assign(static_cast<size_t>(img.width) * img.height * img.channels, 7);
    for (auto _ : state) {
        Engine::Image level = img.HalfSize();
        while (level.width > 1 || level.height > 1)
            level = level.HalfSize();
        benchmark::DoNotOptimize(level.rgba.data());
    }
}
BENCHMARK(BM_MipChain)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// Child: open the window, present one frame, print its time; then run more
// frames and print the peak resident memory.
int FirstFrame(int width, int height) {
    Engine::FrameRate::SetVSyncCount(0);
    Engine::Scene scene;
    Engine::Scene::SetActive(&scene);
    BuildLevel(scene);
    Engine::EngineLoop loop(scene);
    Engine::WindowHost host(Engine::WindowOptions::Offscreen(width, height));
    Engine::FrameDriver driver(loop);
    Engine::RunOptions one;
    one.frames = 1;
    one.fixedDelta = 1.0 / 60.0;
    host.Run(driver, one);
    host.GetRenderer().Finish();
    std::printf("first-frame-ns %llu\n", static_cast<unsigned long long>(MonotonicNanoseconds()));
    Engine::RunOptions more = one;
    more.frames = 120;
    host.Run(driver, more);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak-kib %ld\n", usage.ru_maxrss);
    Engine::Scene::SetActive(nullptr);
    return 0;
}

int Startup(const char* self, int runs) {
    for (auto [w, h] : {std::pair{720, 1280}, std::pair{1080, 1920}}) {
        std::vector<double> ms;
        long peak = 0;
        for (int i = 0; i < runs; ++i) {
            std::string command =
                std::string(self) + " --first-frame " + std::to_string(w) + " " + std::to_string(h);
            uint64_t start = MonotonicNanoseconds();
            FILE* child = popen(command.c_str(), "r");
            if (child == nullptr) return 1;
            char line[128];
            while (std::fgets(line, sizeof line, child) != nullptr) {
                unsigned long long ns = 0;
                long kib = 0;
                if (std::sscanf(line, "first-frame-ns %llu", &ns) == 1)
                    ms.push_back(static_cast<double>(ns - start) / 1e6);
                if (std::sscanf(line, "peak-kib %ld", &kib) == 1) peak = std::max(peak, kib);
            }
            pclose(child);
        }
        if (ms.empty()) return 1;
        std::sort(ms.begin(), ms.end());
        std::printf(
            "%dx%d: start-up to first presented frame %.0f ms (median of %zu, min %.0f, max %.0f), "
            "peak memory %.1f MiB\n",
            w, h, ms[ms.size() / 2], ms.size(), ms.front(), ms.back(), static_cast<double>(peak) / 1024.0);
    }
    return 0;
}

int Screenshots(const std::string& dir) {
    struct Shot {
        const char* file;
        bool ui;
        uint64_t frames;
    };
    for (const Shot& shot : {Shot{"scene3d.png", false, 14}, Shot{"ui.png", true, 14}}) {
        Engine::Time::Reset();
        Engine::Scene scene;
        Engine::Scene::SetActive(&scene);
        Demo::Build3D(scene);
        if (shot.ui) Demo::BuildUi(scene);
        Engine::EngineLoop loop(scene);
        Engine::CaptureOptions o;
        o.frames = shot.frames;
        o.path = dir + "/" + shot.file;
        std::string error;
        if (!Engine::CaptureFrames(loop, o, &error)) {
            std::fprintf(stderr, "render_bench: %s\n", error.c_str());
            return 1;
        }
        std::printf("wrote %s\n", o.path.c_str());
        Engine::Scene::SetActive(nullptr);
    }
    return 0;
}

}  // namespace
}  // namespace Fennel::Bench

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--first-frame") == 0) {
        return Fennel::Bench::FirstFrame(std::atoi(argv[2]), std::atoi(argv[3]));
    }
    if (argc >= 2 && std::strcmp(argv[1], "--startup") == 0) {
        return Fennel::Bench::Startup(argv[0], argc >= 3 ? std::atoi(argv[2]) : 7);
    }
    if (argc >= 3 && std::strcmp(argv[1], "--screenshots") == 0) return Fennel::Bench::Screenshots(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
