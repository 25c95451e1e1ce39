// drag_bench: handling one OnDragBlockInput (BlockDragSystem and the rules'
// listener) on the level with the largest canvas, with the pointer ray cast
// for real onto the canvas, alternately over cells of the grid and beside it.
//
//   drag_bench [--content DIR] [Google Benchmark options]

#include "bench/AllocationCounter.h"
#include "bench/BenchOptions.h"
#include "bench/Figures.h"
#include "core/Main.h"
#include "core/Player.h"
#include "core/PlayerBlocksParent.h"
#include "core/Singleton.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Runtime.h"
#include "engine/store/PlayerStore.h"
#include "game/GameStartup.h"
#include "game/assembly/GridUtility.h"
#include "game/assembly/PlayerHand.h"
#include "game/data/AssembleData.h"
#include "game/data/AssemblyGrid.h"
#include "game/data/Block2D.h"
#include "game/data/Car.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace Fennel::Bench {
namespace {

constexpr double kDragTarget = 5e-6;   // s
constexpr uint64_t kLoadFrames = 120;  // boot, fade, level load, fade

std::string SaveRecordFor(int levelIndex) {
    return "{\"LevelNum\":" + std::to_string(levelIndex) + ",\"NextLevelList\":[],\"PrevLevelIndex\":-1}";
}

std::unique_ptr<Engine::Runtime> Boot(int levelIndex) {
    auto session = std::make_unique<Engine::Runtime>(GameRuntime(Engine::PlayerStore::InMemory(), 1));
    Engine::PlayerStore::Active().SetString("SaveData", SaveRecordFor(levelIndex));
    if (!session->LoadScene(kMainScene)) return nullptr;
    session->Driver().RunFrames(kLoadFrames);
    return session;
}

int LevelCount() {
    std::unique_ptr<Engine::Runtime> probe = Boot(0);
    Main* main = probe ? Singleton::Entities().GetSingleton<Main>() : nullptr;
    return main ? static_cast<int>(main->LevelPrefabs.size()) : 0;
}

// Screens of the shapes the canvas variants are made for: tall phones, phones, tablets.
constexpr Engine::Vec2i kScreens[] = {{720, 1600}, {720, 1280}, {1080, 1440}, {1280, 800}};

// The level and screen whose canvas has the most cells.
int LargestCanvas(int& cells, Engine::Vec2i& screen) {
    int best = 0;
    cells = -1;
    for (int i = 0, n = LevelCount(); i < n; ++i) {
        for (Engine::Vec2i size : kScreens) {
            Engine::Screen::SetSize(size.x, size.y);
            std::unique_ptr<Engine::Runtime> session = Boot(i);
            AssemblyGrid* grid = session ? Singleton::Entities().GetSingleton<AssemblyGrid>() : nullptr;
            if (grid && grid->Row * grid->Col > cells) {
                cells = grid->Row * grid->Col;
                best = i;
                screen = size;
            }
        }
    }
    return best;
}

// A level with a block picked up from the stock, ready to be dragged about.
struct DragScene {
    std::unique_ptr<Engine::Runtime> session;
    Block2D* block = nullptr;
    std::vector<Engine::Vec3> pointers;  // screen positions to drag over
    int level = 0, cells = 0;
    Engine::Vec2i screen{720, 1280};
    std::string error;

    DragScene() {
        level = LargestCanvas(cells, screen);
        Engine::Screen::SetSize(screen.x, screen.y);
        session = Boot(level);
        if (!session) {
            error = "the level does not load";
            return;
        }
        PlayerBlocksParent* stock = Singleton::Entities().GetSingleton<PlayerBlocksParent>();
        Engine::Camera* camera = PlayerHand::GuiCamera();
        for (Engine::Transform* t :
             stock ? stock->GetTransform().Children() : std::vector<Engine::Transform*>{}) {
            Block2D* b = t->Object().GetComponent<Block2D>();
            if (b && b->IsDraggable && t->Object().IsActiveInHierarchy()) {
                block = b;
                break;
            }
        }
        if (!block || !camera) {
            error = block ? "there is no GUI camera" : "the stock has no block to drag";
            return;
        }
        const AssemblyGrid& grid = GridUtility::Grid();
        for (int y = 0; y < grid.Row; ++y) {
            for (int x = 0; x < grid.Col; ++x) {
                pointers.push_back(
                    Engine::Vec3(PlayerHand::ScreenOf(GridUtility::IndexToCanvasPos({x, y})), 0.0f));
            }
        }
        // And beside the grid, over the stock.
        pointers.push_back(Engine::Vec3(PlayerHand::ScreenOf(block->GetTransform().Position()), 0.0f));
        Singleton::Events().OnGrabBlockInput.Invoke(block, pointers.back());
    }
};

std::unique_ptr<DragScene> g_scene;  // made by the first run, gone before the process ends

DragScene& Scene() {
    if (!g_scene) g_scene = std::make_unique<DragScene>();
    return *g_scene;
}

double g_nanoseconds = 0.0, g_allocations = 0.0;

void BM_DragBlock(benchmark::State& state) {
    DragScene& s = Scene();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    GameEvent& e = Singleton::Events();
    size_t i = 0;
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        e.OnDragBlockInput.Invoke(s.block, s.pointers[i]);
        i = i + 1 == s.pointers.size() ? 0 : i + 1;
    }
    const double allocations =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
    state.counters["allocs/iter"] = allocations;
    state.counters["cells"] = s.cells;
    state.SetLabel("level " + std::to_string(s.level) + ", " + std::to_string(s.screen.x) + "x" +
                   std::to_string(s.screen.y));
    g_allocations = allocations;
}
BENCHMARK(BM_DragBlock);

// Keeps the median of the repetitions (or the single run) for the figure.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const bool aggregate = r.run_type == Run::RT_Aggregate;
            if (!aggregate || r.aggregate_name == "median") {
                g_nanoseconds = r.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int Main(int argc, char** argv) {
    // --content is ours; everything else goes to Google Benchmark.
    std::vector<char*> rest = {argv[0]};
    std::string content = FENNEL_SOURCE_DIR "/content";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--content") == 0 && i + 1 < argc) {
            content = argv[++i];
        } else {
            rest.push_back(argv[i]);
        }
    }
    UseContent(content);
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_scene.reset();
    ReportFigure("Drag event (OnDragBlockInput)", Format(g_nanoseconds / 1e3, 2, " us"), "<= 5 us",
                 g_nanoseconds * 1e-9 <= kDragTarget);
    ReportFigure("Drag event allocations", Format(g_allocations, 2) + " per event", "0",
                 g_allocations == 0.0);
    return 0;
}

}  // namespace Fennel::Bench

int main(int argc, char** argv) {
    return Fennel::Bench::Main(argc, argv);
}
