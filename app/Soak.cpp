#include "app/Soak.h"

#include "app/ScriptRunner.h"
#include "core/GameState.h"
#include "core/Level.h"
#include "core/Main.h"
#include "core/MainUI.h"
#include "core/Player.h"
#include "core/PlayerBlocksParent.h"
#include "core/Singleton.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/JsonInput.h"
#include "engine/scene/Template.h"
#include "engine/store/PlayerStore.h"
#include "engine/time/Time.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiRect.h"
#include "game/GameStartup.h"
#include "game/assembly/GridUtility.h"
#include "game/assembly/PlayerHand.h"
#include "game/data/AssembleData.h"
#include "game/data/Block2D.h"
#include "game/data/Car.h"
#include "game/data/NPC.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace Fennel::App {
namespace {

using Engine::Json;

constexpr double kLoadTimeout = 10.0;        // game seconds a level load may take
constexpr uint64_t kFadeOpenFrames = 30;     // the fade after a level load (24 ticks and a margin)
constexpr double kRaceTimeLimit = 90.0;      // game seconds from the start press to a timeout
constexpr uint64_t kRaceFrameLimit = 12000;  // frames from the start press to a timeout, if time crawls
constexpr uint64_t kMemoryMark = 100;        // the race after which memory is first read
constexpr uint64_t kMemoryJudgedFrom = 200;  // fewer races are too short to judge memory
constexpr double kMemoryTolerance = 0.10;    // growth allowed from the mark to the end
constexpr double kHugeDelta = 5.0;           // seconds: a frame after the device stalled
constexpr double kTinyDelta = 1e-5;          // seconds

// So the soak's draws do not repeat the game's, which is seeded with the same number.
constexpr uint64_t kSeedMix = 0x9E3779B97F4A7C15ull;

enum DropKind { kFreeCell, kOccupiedCell, kBesideGrid, kOffScreen };
enum PlacedKind { kOtherCell, kBackToStock, kPlacedOffScreen };

const char* const kDropNames[] = {"dropOnFreeCell", "dropOnOccupiedCell", "dropBesideGrid", "dropOffScreen"};
const char* const kPlacedNames[] = {"moveOnGrid", "returnToStock", "dropPlacedOffScreen"};

template <class T>
T* Get() {
    return Singleton::Entities().GetSingleton<T>();
}

AssembleData* PlayersGrid() {
    Player* player = Get<Player>();
    Car* car = player ? player->car.Get() : nullptr;
    return car ? car->AssembleData.Get() : nullptr;
}

AssembleData* RivalsGrid() {
    NPC* npc = Get<NPC>();
    Car* car = npc ? npc->Car.Get() : nullptr;
    return car ? car->AssembleData.Get() : nullptr;
}

Json Counts(const std::map<std::string, uint64_t>& counts) {
    Json out = Json::object();
    for (const auto& [key, n] : counts)
        out[key] = n;
    return out;
}

// The cell a block's footprint hangs from: where the grid holds it, less its own offsets.
std::optional<Engine::Vec2i> AnchorOf(const AssembleData& data, const Block2D& block) {
    std::optional<Engine::Vec2i> covered;
    for (int32_t y = 0; y < data.Fill.rows; ++y) {
        for (int32_t x = 0; x < data.Fill.cols; ++x) {
            if (data.Fill.At(y, x) != block.ID) continue;
            covered = covered ? glm::min(*covered, Engine::Vec2i{x, y}) : Engine::Vec2i{x, y};
        }
    }
    if (!covered) return std::nullopt;
    Engine::Vec2i offsets = block.cells.front();
    for (Engine::Vec2i c : block.cells)
        offsets = glm::min(offsets, c);
    return *covered - offsets;
}

Json OrNull(const std::optional<int64_t>& v) {
    return v ? Json(*v) : Json(nullptr);
}

}  // namespace

// None so far: every error line the game writes is about broken scene data, a missing
// scene object, a failing store or a call the game itself should never make. Drops
// anywhere, taps during a fade, pauses and odd frames are all play it must take quietly.
constexpr std::array<std::string_view, 0> kExpectedErrors{};

bool IsExpectedSoakError(std::string_view text) {
    return std::any_of(kExpectedErrors.begin(), kExpectedErrors.end(),
                       [&](std::string_view e) { return text.find(e) != std::string_view::npos; });
}

std::optional<int64_t> ParseVmRssKb(std::string_view status) {
    constexpr std::string_view key = "VmRSS:";
    for (size_t at = status.find(key); at != std::string_view::npos; at = status.find(key, at + 1)) {
        if (at != 0 && status[at - 1] != '\n') continue;
        std::istringstream line(
            std::string(status.substr(at + key.size(), status.find('\n', at) - at - key.size())));
        int64_t kb = 0;
        std::string unit;
        if (line >> kb >> unit && unit == "kB" && kb >= 0) return kb;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<int64_t> ResidentKb() {
    std::ifstream in("/proc/self/status");
    std::stringstream text;
    text << in.rdbuf();
    return in ? ParseVmRssKb(text.str()) : std::nullopt;
}

std::vector<std::string> SoakProblems(const SoakResult& r) {
    std::vector<std::string> problems;
    for (const std::string& line : r.unexpected)
        problems.push_back("unexpected error line: " + line);
    for (const auto& [failure, n] : r.failures) {
        problems.push_back("action not done (" + std::to_string(n) + "x): " + failure);
    }
    if (r.races >= kMemoryJudgedFrom) {
        if (!r.rssAfter100Kb || !r.rssAtEndKb) {
            problems.push_back("resident memory could not be read");
        } else if (double(*r.rssAtEndKb) > double(*r.rssAfter100Kb) * (1.0 + kMemoryTolerance)) {
            problems.push_back("resident memory grew from " + std::to_string(*r.rssAfter100Kb) +
                               " kB after race " + std::to_string(kMemoryMark) + " to " +
                               std::to_string(*r.rssAtEndKb) + " kB after the last race, more than 10%");
        }
    }
    return problems;
}

Json SoakReport(const SoakResult& r, double wallSeconds) {
    Json report = Json::object();
    report["races"] = r.races;
    report["wins"] = r.wins;
    report["losses"] = r.losses;
    report["timeouts"] = r.timeouts;
    report["frames"] = r.frames;
    report["levels"] = Counts(r.levels);
    report["actions"] = Counts(r.actions);
    report["errors"] = Counts(r.errors);
    report["warnings"] = Counts(r.warnings);
    report["unexpected_errors"] = r.unexpected;
    report["failures"] = Counts(r.failures);
    report["first_failures"] = r.firstFailures;
    report["rss_kb"] = {{"after_race_100", OrNull(r.rssAfter100Kb)},
                        {"after_last_race", OrNull(r.rssAtEndKb)}};
    report["seconds"] = std::round(wallSeconds * 10.0) / 10.0;
    std::vector<std::string> problems = SoakProblems(r);
    report["passed"] = problems.empty();
    report["problems"] = problems;
    return report;
}

Soak::Soak(Engine::Runtime& runtime, uint64_t seed, double frameDelta)
    : runtime_(runtime),
      random_(seed ^ kSeedMix),
      log_(std::make_unique<Engine::LogCapture>()),
      frameDelta_(frameDelta) {}

Soak::~Soak() = default;

SoakResult Soak::Run(uint64_t races) {
    NewRunner();
    if (!WaitForLevel(0)) {
        Tally();
        return result_;
    }
    for (race_ = 1; race_ <= races; ++race_) {
        if (Level* level = Get<Level>()) ++result_.levels[level->Object().Name()];
        Build();
        Outcome outcome = Race();
        ++result_.races;
        ++(outcome == Outcome::Win    ? result_.wins
           : outcome == Outcome::Lose ? result_.losses
                                      : result_.timeouts);
        Tally();
        if (race_ == kMemoryMark) result_.rssAfter100Kb = ResidentKb();
        if (race_ == races) break;
        const size_t loads = runner_->Recorder().Count("OnLevelLoaded");
        MoveOn(outcome);
        // The runner that saw the race also sees the next load, so anything the old
        // race still raises while the fade closes is never read as the next race's.
        bool loaded = WaitForLevel(loads);
        Tally();
        NewRunner();
        if (!loaded) break;
    }
    result_.rssAtEndKb = ResidentKb();
    result_.frames = runtime_.Driver().FrameIndex();
    return result_;
}

// A runner per race keeps what it records (channel raises, scripted input) from
// growing over the whole soak, which would hide the game's own memory use.
void Soak::NewRunner() {
    runner_.reset();
    runner_ = std::make_unique<ScriptRunner>(runtime_);
    runner_->SetFrameDelta(frameDelta_);
    talliedErrors_ = 0;
}

// Waits until the level loads that comes after `loadsBefore` loads seen by this runner.
bool Soak::WaitForLevel(size_t loadsBefore) {
    ChannelRecorder& recorder = runner_->Recorder();
    const double started = Engine::Time::ScaledTime();
    while (recorder.Count("OnLevelLoaded") <= loadsBefore &&
           Engine::Time::ScaledTime() - started <= kLoadTimeout) {
        runner_->Frames(1);
    }
    if (recorder.Count("OnLevelLoaded") <= loadsBefore) {
        Fail("no level was loaded within " + std::to_string(int(kLoadTimeout)) + " s");
        return false;
    }
    runner_->Frames(kFadeOpenFrames);
    return true;
}

void Soak::Build() {
    // Now and then the player knows the way: it plays the level's stored solution.
    const Json* solution = Chance(0.3) ? Solution() : nullptr;
    if (solution) {
        Step(*solution, "playSolution");
    } else {
        if (Chance(0.4)) CopyRival();
        for (int i = Uniform(0, 8); i > 0; --i)
            BuildAction();
    }
    MainUI* ui = Get<MainUI>();
    Engine::UiButton* start = ui ? ui->StartButton.Get() : nullptr;
    if (!solution || (start && start->Object().IsActiveInHierarchy())) Press(start, "start");
}

// The steps of `<level>.solution.json` beside the level being played (the autoplay's), if any.
const Json* Soak::Solution() {
    Level* level = Get<Level>();
    Main* main = Get<Main>();
    if (!level || !main) return nullptr;
    for (const Engine::TemplateRef& ref : main->LevelPrefabs) {
        const Engine::Template* t = ref.Get();
        if (!t || t->RootName() != level->Object().Name()) continue;
        auto [it, added] = solutions_.try_emplace(ref.path);
        if (added) {
            App::Solution solution;
            std::vector<std::string> ignored;  // a level without a sound solution is built at random
            std::string file =
                (Engine::TemplateLibrary::Global().ContentRoot() / (ref.path + ".solution.json")).string();
            if (ReadSolutionFile(file, solution, ignored)) it->second = solution.solution;
        }
        return it->second.is_array() ? &it->second : nullptr;
    }
    return nullptr;
}

Soak::Outcome Soak::Race() {
    const uint64_t startFrame = runtime_.Driver().FrameIndex();
    const double started = Engine::Time::ScaledTime();
    ChannelRecorder& recorder = runner_->Recorder();
    while (recorder.Count("RaceEnd") == 0) {
        bool late = Engine::Time::ScaledTime() - started > kRaceTimeLimit ||
                    runtime_.Driver().FrameIndex() - startFrame > kRaceFrameLimit;
        if (late) return Outcome::Timeout;
        RaceAction();
    }
    return recorder.LastUiState() == "Win" ? Outcome::Win : Outcome::Lose;
}

void Soak::MoveOn(Outcome outcome) {
    MainUI* ui = Get<MainUI>();
    if (!ui) return;
    if (outcome == Outcome::Timeout) {
        // A race nobody finishes has no button to leave it by: the driver restarts
        // the level as the retry button would (the one thing it does that a player cannot).
        Singleton::Events().OnRetryButtonClicked.Invoke();
        Count("retryAfterTimeout");
    } else if (outcome == Outcome::Lose) {
        Press(ui->RetryButton.Get(), "retry");
    } else if (Chance(0.85)) {
        Press(ui->NextButton.Get(), "next");
        // A second tap before the load: the game answers one per level, and the
        // closing fade may already catch it, so it is a tap that need not click.
        if (Chance(0.1) && ui->NextButton && ui->NextButton->Object().IsActiveInHierarchy()) {
            if (Engine::UiRect* rect = ui->NextButton->GetComponent<Engine::UiRect>()) {
                runner_->Input().Tap(runtime_.Driver().FrameIndex(), rect->ScreenBox().Centre());
                runner_->Frames(3);
                Count("nextAgain");
            }
        }
    } else {
        Press(ui->RetryButton2.Get(), "retryAfterWin");
    }
    if (Chance(0.15)) {
        if (Chance(0.5))
            PauseAndResume();
        else
            OddFrames();
    }
}

void Soak::Tally() {
    const std::string race = "race " + std::to_string(race_) + ": ";
    for (const Engine::LogEntry& e : log_->Entries()) {
        if (e.level == Engine::LogLevel::Warning) ++result_.warnings[e.text];
        if (e.level != Engine::LogLevel::Error) continue;
        if (++result_.errors[e.text] == 1 && !IsExpectedSoakError(e.text))
            result_.unexpected.push_back(race + e.text);
    }
    log_->Clear();
    const std::vector<std::string>& errors = runner_->Errors();
    for (; talliedErrors_ < errors.size(); ++talliedErrors_)
        Fail(errors[talliedErrors_]);
}

void Soak::BuildAction() {
    int roll = Uniform(0, 99);
    if (roll < 35)
        DropStockBlock(kFreeCell);
    else if (roll < 43)
        DropStockBlock(kOccupiedCell);
    else if (roll < 51)
        DropStockBlock(kBesideGrid);
    else if (roll < 56)
        DropStockBlock(kOffScreen);
    else if (roll < 66)
        DragPlacedBlock(kOtherCell);
    else if (roll < 76)
        DragPlacedBlock(kBackToStock);
    else if (roll < 80)
        DragPlacedBlock(kPlacedOffScreen);
    else if (roll < 88)
        GrabAndHold();
    else
        Disrupt();
}

void Soak::RaceAction() {
    GameState* state = Get<GameState>();
    // The first level's race starts with the first block on the car.
    if (state && state->IsInTutorial && Chance(0.6)) {
        BuildAction();
        return;
    }
    int roll = Uniform(0, 99);
    if (roll < 68)
        runner_->Frames(uint64_t(Uniform(20, 120)));
    else if (roll < 70)
        CopyRival();  // the opponent adds blocks as it goes
    else if (roll < 74)
        DropStockBlock(Uniform(kFreeCell, kOffScreen));
    else if (roll < 78)
        DragPlacedBlock(Uniform(kOtherCell, kPlacedOffScreen));
    else
        Disrupt();
}

void Soak::Disrupt() {
    switch (Uniform(0, 3)) {
        case 0:
            PauseAndResume();
            break;
        case 1:
            ChangeTimeScale();
            break;
        case 2:
            OddFrames();
            break;
        default:
            GrabAndHold();
            break;
    }
}

void Soak::DropStockBlock(int kind) {
    std::vector<Block2D*> stock = Blocks(false);
    AssembleData* grid = PlayersGrid();
    Engine::Camera* camera = PlayerHand::GuiCamera();
    if (stock.empty() || !grid || !camera || grid->Fill.cells.empty()) return;
    const FillGrid& fill = grid->Fill;
    std::vector<Engine::Vec2i> free, occupied, nearBlocks;
    for (int32_t y = 0; y < fill.rows; ++y) {
        for (int32_t x = 0; x < fill.cols; ++x) {
            if (fill.At(y, x) != 0) {
                occupied.push_back({x, y});
                continue;
            }
            free.push_back({x, y});
            bool near = false;
            for (Engine::Vec2i d : {Engine::Vec2i{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                near = near || (fill.Contains(y + d.y, x + d.x) && fill.At(y + d.y, x + d.x) != 0);
            }
            if (near) nearBlocks.push_back({x, y});
        }
    }
    auto pick = [&](const std::vector<Engine::Vec2i>& cells) {
        return cells[size_t(Uniform(0, int(cells.size()) - 1))];
    };
    Engine::Vec2i cell;
    if (kind == kFreeCell) {
        if (free.empty()) return;
        // Mostly beside what is built, so cars come together and some races are won.
        cell = !nearBlocks.empty() && Chance(0.7) ? pick(nearBlocks) : pick(free);
    } else if (kind == kOccupiedCell) {
        if (occupied.empty()) return;
        cell = pick(occupied);
    } else if (kind == kBesideGrid) {
        cell = {Chance(0.5) ? Uniform(-3, -1) : Uniform(fill.cols, fill.cols + 2),
                Uniform(-2, fill.rows + 1)};
    } else {
        Engine::Vec2i dir{Chance(0.5) ? 1 : -1, Uniform(-1, 1)};
        for (int32_t far = 8; far <= 512; far *= 2) {
            cell = dir * far;
            if (!PlayerHand::IsOnScreen(PlayerHand::ScreenOf(GridUtility::IndexToCanvasPos(cell)))) break;
        }
    }
    Block2D* block = stock[size_t(Uniform(0, int(stock.size()) - 1))];
    const Engine::Vec2i authored = cell - GridUtility::CurrentCanvasOffset();  // scripts name authored cells
    Step({{"drag", {{"block", StockIndex(block)}, {"to", {authored.x, authored.y}}}}}, kDropNames[kind]);
}

void Soak::DragPlacedBlock(int kind) {
    std::vector<Block2D*> placed = Blocks(true);
    AssembleData* grid = PlayersGrid();
    Engine::Camera* camera = PlayerHand::GuiCamera();
    if (placed.empty() || !grid || !camera) return;
    Block2D* block = placed[size_t(Uniform(0, int(placed.size()) - 1))];
    Json drag = {{"block", StockIndex(block)}};  // names repeat (two wheels): the index is this one
    if (kind == kOtherCell) {
        Engine::Vec2i cell{Uniform(0, std::max(grid->Fill.cols - 1, 0)),
                           Uniform(0, std::max(grid->Fill.rows - 1, 0))};
        Engine::Vec2 to = PlayerHand::ScreenOf(GridUtility::IndexToCanvasPos(cell));
        drag["to"] = {to.x, to.y};
    } else if (kind == kPlacedOffScreen) {
        float w = float(Engine::Screen::Width()), h = float(Engine::Screen::Height());
        drag["to"] = Chance(0.5) ? Json{Chance(0.5) ? -200.0f : w + 200.0f, float(Uniform(0, int(h)))}
                                 : Json{float(Uniform(0, int(w))), Chance(0.5) ? -200.0f : h + 200.0f};
    }
    Step({{"dragOff", drag}}, kPlacedNames[kind]);
}

// What a beginner does: build what the opponent has, block by block, from the stock:
// a block of the same kind and shape on the same cell, where that cell is still free.
void Soak::CopyRival() {
    AssembleData* rival = RivalsGrid();
    if (!rival) return;
    // Copied first: the opponent's list can change while the drags run their frames.
    const std::vector<Engine::Ref<Block2D>> theirBlocks = rival->assembled2d;
    for (const Engine::Ref<Block2D>& theirs : theirBlocks) {
        rival = RivalsGrid();
        AssembleData* mine = PlayersGrid();
        if (!rival || !mine || !theirs || theirs->cells.empty()) continue;
        std::optional<Engine::Vec2i> anchor = AnchorOf(*rival, *theirs);
        if (!anchor || !mine->Fill.Contains(anchor->y, anchor->x) ||
            mine->Fill.At(anchor->y, anchor->x) != 0) {
            continue;
        }
        std::vector<Block2D*> stock = Blocks(false);
        auto same = std::find_if(stock.begin(), stock.end(), [&](Block2D* b) {
            return b->BlockType == theirs->BlockType && b->cells == theirs->cells;
        });
        if (same == stock.end()) continue;
        const Engine::Vec2i authored = *anchor - GridUtility::CurrentCanvasOffset();
        Step({{"drag", {{"block", StockIndex(*same)}, {"to", {authored.x, authored.y}}}}}, "dropLikeRival");
    }
}

// A block pressed and held while the application pauses or a frame runs long, then let go in place.
void Soak::GrabAndHold() {
    std::vector<Block2D*> blocks = Blocks(false);
    std::vector<Block2D*> placed = Blocks(true);
    blocks.insert(blocks.end(), placed.begin(), placed.end());
    Engine::Camera* camera = PlayerHand::GuiCamera();
    if (blocks.empty() || !camera) return;
    Block2D* block = blocks[size_t(Uniform(0, int(blocks.size()) - 1))];
    Engine::Vec2 at = PlayerHand::ScreenOf(PlayerHand::GrabPoint(*block));
    Engine::ScriptedInput& input = runner_->Input();
    input.Press(runtime_.Driver().FrameIndex(), at);
    runner_->Frames(2);
    Count("grabAndHold");
    if (Chance(0.5))
        PauseAndResume();
    else
        OddFrames();
    input.Release(runtime_.Driver().FrameIndex(), at);
    runner_->Frames(3);
}

void Soak::PauseAndResume() {
    Step({{"pause", true}}, "pause");
    // The platform may tell twice; the second must change nothing.
    if (Chance(0.2)) Step({{"pause", true}}, "pauseAgain");
    Step({{"pause", false}}, "resume");
    runner_->Frames(uint64_t(Uniform(1, 10)));
}

void Soak::ChangeTimeScale() {
    static constexpr float kScales[] = {0.0f, 0.01f, 0.3f, 0.5f, 1.0f, 2.0f, 4.0f};
    float scale = kScales[Uniform(0, int(std::size(kScales)) - 1)];
    Step({{"timeScale", scale}}, "timeScale");
    runner_->Frames(uint64_t(Uniform(10, 90)));
    // Time all but stopped is put right, or the race would only time out.
    if (scale < 0.3f) Step({{"timeScale", 1.0f}}, "timeScale");
}

void Soak::OddFrames() {
    switch (Uniform(0, 3)) {
        case 0:
            runner_->Frames(uint64_t(Uniform(1, 30)), 0.0);
            Count("framesOfZero");
            break;
        case 1:
            runner_->Frames(uint64_t(Uniform(1, 30)), kTinyDelta);
            Count("framesTiny");
            break;
        case 2:
            runner_->Frames(uint64_t(Uniform(1, 3)), kHugeDelta);
            Count("framesHuge");
            break;
        default:
            runner_->Frames(uint64_t(Uniform(300, 1200)));
            Count("framesInARow");
            break;
    }
}

void Soak::Press(const Engine::UiButton* button, const char* kind) {
    if (!button) {
        Fail(std::string("the screens have no button for '") + kind + "'");
        return;
    }
    Step({{"press", button->Object().Name()}}, kind);
}

// Counted by text; the first time, the race is named too, so it can be replayed.
void Soak::Fail(const std::string& what) {
    if (++result_.failures[what] == 1)
        result_.firstFailures.push_back("race " + std::to_string(race_) + ": " + what);
}

void Soak::Step(const Json& step, const char* kind) {
    runner_->Run(step.is_array() ? step : Json::array({step}));
    Count(kind);
}

int Soak::Uniform(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, std::max(lo, hi))(random_);
}

bool Soak::Chance(double p) {
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < p;
}

// The active, draggable blocks of the stock (not pickups still on the track)
// that a finger can press now: on the screen and not passed over by another
// block sliding home (a press there takes the one on top). Those on the
// player's car, or the others.
std::vector<Block2D*> Soak::Blocks(bool placed) const {
    std::vector<Block2D*> out;
    PlayerBlocksParent* parent = Get<PlayerBlocksParent>();
    AssembleData* grid = PlayersGrid();
    Engine::Camera* camera = PlayerHand::GuiCamera();
    if (!parent || !camera) return out;
    for (Engine::Transform* t : parent->GetTransform().Children()) {
        Block2D* b = t->Object().GetComponent<Block2D>();
        if (!b || !b->IsDraggable || b->AwaitingPickup || !t->Object().IsActiveInHierarchy()) continue;
        const Engine::Vec2 at = PlayerHand::ScreenOf(PlayerHand::GrabPoint(*b));
        if (!PlayerHand::IsOnScreen(at) ||
            PlayerHand::BlockPressedAt(runtime_.Driver().pointers.TargetAt(runtime_.GetScene(), at)) != b)
            continue;
        bool onCar = grid && std::any_of(grid->assembled2d.begin(), grid->assembled2d.end(),
                                         [&](const auto& r) { return r.Get() == b; });
        if (onCar == placed) out.push_back(b);
    }
    return out;
}

size_t Soak::StockIndex(const Block2D* block) const {
    PlayerBlocksParent* parent = Get<PlayerBlocksParent>();
    const auto& children = parent->GetTransform().Children();
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i]->Object().GetComponent<Block2D>() == block) return i;
    }
    return 0;
}

int RunSoakCommand(const SoakOptions& o) {
    const auto began = std::chrono::steady_clock::now();
    Engine::Screen::SetSize(o.width, o.height);
    // Thousands of races: the information lines would drown the warnings and errors.
    Engine::Log::SetStderrLevel(Engine::LogLevel::Warning);
    std::unique_ptr<Engine::PlayerStore> store =
        o.store.empty() ? Engine::PlayerStore::InMemory() : Engine::PlayerStore::OpenPlayers(o.store);
    if (!store) return 1;
    Engine::Runtime runtime(GameRuntime(std::move(store), o.seed));
    if (!runtime.LoadScene(kMainScene)) return 1;
    SoakResult result = Soak(runtime, o.seed, o.frameDelta).Run(o.races);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    Json report = SoakReport(result, seconds);
    std::vector<std::string> problems = SoakProblems(result);
    std::string text = Engine::DumpJson(report, 2) + "\n";
    if (o.report.empty()) {
        std::fputs(text.c_str(), stdout);
    } else {
        std::ofstream out(o.report, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            std::fprintf(stderr, "fennel: cannot write %s\n", o.report.c_str());
            return 1;
        }
    }
    for (const std::string& p : problems)
        std::fprintf(stderr, "soak: %s\n", p.c_str());
    return problems.empty() ? 0 : 1;
}

}  // namespace Fennel::App
