/*
 * Checks levels and other content files against rules that go beyond whether they parse.
 * CheckLevelRules hands a template to a Checker, which builds it in a scene of its own, reads the
 * finished components and gathers error lines instead of stopping at the first fault. Placement is
 * tested by replaying the starting blocks and the opponent's commands on an occupancy grid for
 * each usable canvas. Around this, ValidateContentFile picks a check by file name and extension,
 * and ValidateContentFolder applies it to what it finds under the content root. An empty error
 * list means that the file passed.
 */
#include "app/LevelChecker.h"

#include "app/ScriptRunner.h"

#include "core/Definitions.h"
#include "core/Level.h"
#include "core/Main.h"
#include "core/MainUI.h"
#include "core/PlayerBlocksParent.h"
#include "engine/audio/AudioClip.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Template.h"
#include "game/data/AssemblyGrid.h"
#include "game/data/Block2D.h"
#include "game/data/Canvas3D.h"
#include "game/data/Car.h"
#include "game/data/NPC.h"
#include "game/data/PartInfo.h"
#include "game/data/Parts.h"
#include "game/data/PickupBlock.h"

#include "engine/render/Image.h"
#include "engine/scene/JsonInput.h"
#include "engine/ui/Font.h"
#include "engine/ui/SpriteSheet.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

namespace Fennel::App {
namespace {

using Engine::Vec2i;

// Formats a cell for error lines, such as "(2, 1)". In this code x counts columns and y counts
// rows.
std::string Cell(Vec2i c) {
    std::string text = "(";
    text += std::to_string(c.x);
    text += ", ";
    text += std::to_string(c.y);
    text += ")";
    return text;
}

// A data tree built out of sight, kept while the checks read it.
struct Built {
    // The inspection refers to components that live in this scene, so the two are kept and dropped
    // together.
    std::unique_ptr<Engine::Scene> scene = std::make_unique<Engine::Scene>();
    Engine::Inspection inspection;
};

// One instance checks one template: the errors, the canvas variants and the caches below build up
// during a single Run.
class Checker {
public:
    explicit Checker(const Engine::Template& level) : level_(level) {}

    std::vector<std::string> Run();

private:
    // One canvas the level can be played on: its grid size and the offset added to block positions
    // on it.
    struct Variant {
        std::string name;
        int32_t rows, cols;
        Vec2i offset;
    };
    // What the checks need to know of a block, copied out so that it outlives the scene the block
    // was built in. Cells are relative to the block's own position.
    struct Footprint {
        std::vector<Vec2i> cells;
        BlockType type = BlockType::Normal;
        Engine::TemplateRef part;
        bool draggable = true;
    };

    // Gives the place recorded for the component while it was built, or else the file and the
    // object's name, so that an error line can always point somewhere.
    std::string Where(const Engine::Component& c) const {
        auto it = built_.inspection.where.find(&c);
        return it != built_.inspection.where.end()
                   ? it->second
                   : level_.DisplayPath() + ": object '" + c.Object().Name() + "'";
    }
    void Fail(const std::string& where, const std::string& what) { errors_.push_back(where + ": " + what); }
    template <class T>
    std::vector<T*> All() const {
        std::vector<T*> out;
        built_.scene->FindObjectsOfType<T>(out, true);
        return out;
    }
    const Footprint* BlockTemplate(const Engine::TemplateRef& ref);
    void CheckModel(const Footprint& block, const std::string& where, const std::string& name);
    void CheckLevelList();
    void CheckVariants();
    void CheckPlayerStart(const Variant& v);
    // What the game can test cheaply of a level's track: the goal lies ahead, the cars stand on ground.
    void CheckTrack(const Level& level);
    void CheckOpponent(const Variant& v);
    // Puts a footprint on an occupancy grid; false (reported) when it leaves the grid or overlaps.
    bool Put(std::map<std::pair<int, int>, std::string>& grid, const Variant& v,
             const std::vector<Vec2i>& cells, Vec2i at, const std::string& who, const std::string& where);

    // Held by reference, so the template must outlive the checker.
    const Engine::Template& level_;
    Built built_;
    std::vector<Variant> variants_;
    // Keyed by template path. A null value is a remembered answer too: that path gave no block.
    std::map<std::string, std::unique_ptr<Footprint>> blockTemplates_;
    // Part path and block type pairs already looked at, so that a part shared by many blocks is
    // reported once.
    std::set<std::string> checkedModels_;
    std::vector<std::string> errors_;
};

// Builds the template in a temporary scene, reads the Block2D on its first root and caches the
// outcome. Null means that the template does not load, has no root or has no Block2D there. The
// returned pointer belongs to the cache and stays valid as long as the checker.
const Checker::Footprint* Checker::BlockTemplate(const Engine::TemplateRef& ref) {
    auto it = blockTemplates_.find(ref.path);
    if (it != blockTemplates_.end()) return it->second.get();
    std::unique_ptr<Footprint> result;
    if (const Engine::Template* t = ref.Get()) {
        Built b;
        b.inspection = Engine::BuildForInspection(*t, *b.scene);
        Block2D* block =
            b.inspection.roots.empty() ? nullptr : b.inspection.roots[0]->GetComponent<Block2D>();
        if (block)
            result.reset(
                new Footprint{block->cells, block->BlockType, block->Block3DPrefab, block->IsDraggable});
    }
    return (blockTemplates_[ref.path] = std::move(result)).get();
}

// Tests that the 3D part of a draggable block carries the component its type calls for. Blocks
// that cannot be dragged are passed over, even without a part.
void Checker::CheckModel(const Footprint& block, const std::string& where, const std::string& name) {
    if (!block.draggable) return;
    if (block.part.Empty()) {
        Fail(where, "block '" + name + "' has no Block3DPrefab (its 3D part)");
        return;
    }
    // The type belongs to the key because the same part can satisfy one type and fail another. A
    // part used by five blocks of one type is built once, and a fault in it is reported under the
    // first of them.
    if (!checkedModels_.insert(block.part.path + "/" + std::to_string(int(block.type))).second) return;
    const Engine::Template* t = block.part.Get();
    if (!t) {
        Fail(where, "block '" + name + "': its 3D part '" + block.part.path + "' does not load");
        return;
    }
    Built b;
    b.inspection = Engine::BuildForInspection(*t, *b.scene);
    if (b.inspection.roots.empty()) return;
    Engine::SceneObject& root = *b.inspection.roots[0];
    const char* needs = nullptr;
    bool ok = true;
    switch (block.type) {
        case BlockType::SmallWheel:
        case BlockType::LargeWheel:
        case BlockType::Caterpillar:
            ok = root.GetComponent<Wheel>();
            needs = "a Wheel on its root";
            break;
        case BlockType::Wing:
            ok = root.GetComponent<Wing>();
            needs = "a Wing on its root";
            break;
        case BlockType::Jet:
            ok = root.GetComponent<Jet>();
            needs = "a Jet on its root";
            break;
        case BlockType::Glider:
            ok = root.GetComponent<Glider>();
            needs = "a Glider on its root";
            break;
        case BlockType::Ship:
            // Unlike the other types, a ship may carry its component below the root, so the
            // children are searched as well.
            ok = root.GetComponentInChildren<Ship>(true);
            needs = "a Ship on its hull";
            break;
        // Types without a case need no special component: ok stays true, and the null text in
        // needs is not read.
        default:
            break;
    }
    if (!ok) Fail(where, "block '" + name + "': its 3D part '" + block.part.path + "' needs " + needs);
}

// Adds the block's own position to each of its cells and claims the results. For example, cells
// (0, 0) and (1, 0) at (2, 1) claim (2, 1) and (3, 1); on a grid with 3 columns the second is
// outside, since x must stay below 3. It stops at the first bad cell, so one block gives at most
// one error per call.
bool Checker::Put(std::map<std::pair<int, int>, std::string>& grid, const Variant& v,
                  const std::vector<Vec2i>& cells, Vec2i at, const std::string& who,
                  const std::string& where) {
    for (Vec2i c : cells) {
        Vec2i p = at + c;
        if (p.x < 0 || p.y < 0 || p.x >= v.cols || p.y >= v.rows) {
            Fail(where, who + " at " + Cell(at) + " covers cell " + Cell(p) + ", outside the " +
                            std::to_string(v.cols) + "x" + std::to_string(v.rows) + " grid of canvas '" +
                            v.name + "'");
            return false;
        }
        // emplace leaves an existing entry alone, so on a clash the iterator still names the block
        // that came first, and the message can name both.
        auto [it, fresh] = grid.emplace(std::pair{p.x, p.y}, who);
        if (!fresh) {
            Fail(where, who + " at " + Cell(at) + " overlaps " + it->second + " in cell " + Cell(p) +
                            " (canvas '" + v.name + "')");
            return false;
        }
    }
    return true;
}

// Fills variants_ for the placement checks, so it must run before them. Without exactly one canvas
// group the list stays empty and those checks have nothing to run on.
void Checker::CheckVariants() {
    std::vector<Canvas3DGroup*> groups = All<Canvas3DGroup>();
    if (groups.size() != 1) {
        Fail(level_.DisplayPath(),
             std::to_string(groups.size()) + " canvas groups (Canvas3DGroup); a level needs exactly one");
        return;
    }
    Canvas3DGroup& g = *groups[0];
    if (g.canvasList.empty()) Fail(Where(g), "canvasList is empty");
    // The two lists go together by count: three canvases need three thresholds.
    if (g.MaxAspectRatio.size() != g.canvasList.size()) {
        Fail(Where(g), "MaxAspectRatio has " + std::to_string(g.MaxAspectRatio.size()) + " thresholds for " +
                           std::to_string(g.canvasList.size()) + " canvases");
    }
    for (const auto& ref : g.canvasList) {
        Canvas3D* c = ref.Get();
        if (!c) continue;
        AssemblyGrid* grid = c->Object().GetComponent<AssemblyGrid>();
        if (!grid) {
            Fail(Where(*c), "canvas '" + c->Object().Name() + "' has no AssemblyGrid");
        } else if (grid->Row < 1 || grid->Col < 1) {
            Fail(Where(*grid), "the grid needs at least one row and one column");
        } else {
            // Only canvases whose grid has at least one row and one column get here, so the later
            // checks can rely on both being positive.
            variants_.push_back({c->Object().Name(), grid->Row, grid->Col, c->InitIndexOffset});
        }
    }
}

// Lays the player's starting blocks on a fresh grid for this canvas. A block with InitialIndex (1,
// 0) on a canvas with offset (1, 1) sits at (2, 1), so its cell (0, 1) lands on (2, 2). Blocks
// marked isNpc are left out, as are those that do not start on the grid.
void Checker::CheckPlayerStart(const Variant& v) {
    std::map<std::pair<int, int>, std::string> grid;
    for (Block2D* b : All<Block2D>()) {
        if (b->InitOnGrid && !b->isNpc)
            Put(grid, v, b->cells, b->InitialIndex + v.offset, "block '" + b->Object().Name() + "'",
                Where(*b));
    }
}

// Replays each opponent's command list on an empty grid of this canvas, in two passes: first the
// adds that run before the start, then everything else in list order. Overlaps are therefore
// judged against what is on the car at that moment, not against the whole list.
void Checker::CheckOpponent(const Variant& v) {
    for (NPC* npc : All<NPC>()) {
        std::map<std::pair<int, int>, std::string> grid;
        // Remembers the cells each add took, so that a later removal can free exactly those. An
        // add that failed has no entry.
        std::map<size_t, std::vector<Vec2i>> placed;  // add command -> cells on the car
        auto add = [&](size_t i) {
            const Command& c = npc->commands[i];
            const Footprint* f = BlockTemplate(c.block);
            std::string where = Where(*npc) + "/commands/" + std::to_string(i);
            if (!f) {
                Fail(where, "adds '" + c.block.path + "', which is not a block template");
                return;
            }
            if (Put(grid, v, f->cells, c.index + v.offset, "opponent command " + std::to_string(i), where)) {
                for (Vec2i cell : f->cells)
                    placed[i].push_back(c.index + v.offset + cell);
            }
        };
        for (size_t i = 0; i < npc->commands.size(); ++i) {
            if (!npc->commands[i].Remove && npc->commands[i].InvokeBeforeStart) add(i);
        }
        for (size_t i = 0; i < npc->commands.size(); ++i) {
            const Command& c = npc->commands[i];
            // These adds were placed by the first pass. A removal marked InvokeBeforeStart is not
            // skipped and is handled here, in its turn.
            if (c.InvokeBeforeStart && !c.Remove) continue;
            if (!c.Remove) {
                add(i);
                continue;
            }
            std::string where = Where(*npc) + "/commands/" + std::to_string(i);
            int32_t target = c.RemoveCommandIndex;
            // A removal refers to an add by its index in this same list, so the index must be in
            // range and must not name another removal.
            if (target < 0 || size_t(target) >= npc->commands.size() ||
                npc->commands[size_t(target)].Remove) {
                Fail(where, "removes the block of command " + std::to_string(target) +
                                ", which is not an add of this script");
                continue;
            }
            // Frees the cells for later adds: if command 0 fills (2, 1) and command 1 removes it,
            // command 2 may fill (2, 1) again. When the target has no recorded cells, the loop
            // does nothing.
            for (Vec2i cell : placed[size_t(target)])
                grid.erase({cell.x, cell.y});
            placed.erase(size_t(target));
        }
    }
}

// The main scene's level list: levels the game can play (missing files and
// templates that are no level are skipped by the game, but are faults here).
void Checker::CheckLevelList() {
    // A template without a Main component passes straight through this loop, so ordinary levels
    // are not affected.
    for (Main* main : All<Main>()) {
        const std::string where = Where(*main) + "/LevelPrefabs";
        if (main->LevelPrefabs.empty()) Fail(where, "the level list is empty: there is no level to play");
        for (size_t i = 0; i < main->LevelPrefabs.size(); ++i) {
            const std::string& path = main->LevelPrefabs[i].path;
            const std::string at = where + "/" + std::to_string(i);
            std::string error;
            // Existence is tested before parsing, so that a wrong path gets its own message
            // instead of a general loading failure.
            if (!Engine::TemplateLibrary::Global().Exists(path, error)) {
                Fail(at, error);
                continue;
            }
            const Engine::Template* t = Engine::TemplateLibrary::Global().Parse(path, error);
            if (!t || !t->Valid()) {
                Fail(at, "level '" + path + "' does not load (its own errors say why)");
                continue;
            }
            Built b;
            b.inspection = Engine::BuildForInspection(*t, *b.scene);
            // A level has a single root object with the Level component on it; a Level further
            // down the tree does not count.
            if (b.inspection.roots.size() != 1 || !b.inspection.roots[0]->GetComponent<Level>()) {
                Fail(at, "'" + path + "' is not a level: its root object has no Level component");
            }
        }
    }
    // The count applies to the main scene alone, since other templates are not expected to hold
    // these components.
    if (level_.ResourcePath() == "Main.scene") {
        for (const char* type : {"Main", "MainUI"}) {
            size_t n = std::string(type) == "Main" ? All<Main>().size() : All<MainUI>().size();
            if (n != 1) {
                Fail(level_.DisplayPath(), "the main scene has " + std::to_string(n) + " " + type +
                                               " components; the game needs exactly one");
            }
        }
    }
}

void Checker::CheckTrack(const Level& level) {
    const Engine::Vec3 start = level.carAtStartPos->GetTransform().Position();
    const Engine::Vec3 goal = level.goalLine->Position();
    // The dot product measures how far the goal lies ahead along the forward axis. With the start
    // at the origin, forward (0, 0, 1) and the goal at (3, 0, 50) it is 50 and passes; a goal
    // exactly level with the start gives 0 and fails.
    if (glm::dot(goal - start, level.Forward()) <= 0.0f) {
        Fail(Where(level), "the goal line lies behind the player's start along the level's forward axis");
    }
    // A car needs ground within 10 units below it (the rules' start ray); only on an upright track.
    if (glm::length(level.Up() - Engine::Vec3(0.0f, 1.0f, 0.0f)) > 1e-3f) return;
    constexpr float kReach = 10.0f;
    for (Car* car : All<Car>()) {
        const Engine::Vec3 p = car->GetTransform().Position();
        bool grounded = false;
        for (Engine::Collider* c : All<Engine::Collider>()) {
            // Triggers and colliders on other layers do not count as ground.
            if (c->Object().Layer() != Definitions::Layer_Ground || c->IsTrigger()) continue;
            const Engine::Aabb b = c->Bounds();
            // Works on bounding boxes, not exact shapes: the car's x and z must lie within the
            // box, and the top of the box must be from 10 units below the car to 0.5 above it. For
            // a car at height 2, that is a top between -8 and 2.5.
            grounded = grounded || (p.x >= b.min.x && p.x <= b.max.x && p.z >= b.min.z && p.z <= b.max.z &&
                                    b.max.y <= p.y + 0.5f && b.max.y >= p.y - kReach);
        }
        if (!grounded) {
            char at[96];
            std::snprintf(at, sizeof at, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
            Fail(Where(*car), "car '" + car->Object().Name() + "' at " + at +
                                  " has no ground under it within 10 units: it would fall at the start");
        }
    }
}

// Runs the checks in order of dependence. Build errors end the run at once, because the later
// checks need a complete tree, and a template with no Level, such as a main scene, is done after
// its level list.
std::vector<std::string> Checker::Run() {
    // The scene that was active before the build is made active again afterwards, so that a check
    // does not leave the caller with the inspection scene.
    Engine::Scene* active = Engine::Scene::Active();
    built_.inspection = Engine::BuildForInspection(level_, *built_.scene);
    Engine::Scene::SetActive(active);
    if (!built_.inspection.errors.empty()) return built_.inspection.errors;
    CheckLevelList();
    std::vector<Level*> levels = All<Level>();
    if (levels.empty()) return errors_;
    for (Level* l : levels) {
        if (!l->RotationPivot || !l->goalLine || !l->carAtStartPos) {
            Fail(Where(*l), "the level needs its RotationPivot, goalLine and carAtStartPos");
        }
        // CheckTrack follows these references without testing them, so it is called only when they
        // are set.
        if (l->RotationPivot && l->goalLine && l->carAtStartPos) CheckTrack(*l);
        for (size_t i = 0; i < l->Needs.size(); ++i) {
            if (!PartInfo::TypeNamed(l->Needs[i])) {
                Fail(Where(*l) + "/Needs/" + std::to_string(i),
                     "'" + l->Needs[i] +
                         "' is not a block type (Normal, Wing, SmallWheel, LargeWheel, Jet, "
                         "Minifig, Ship, Caterpillar, PropellarUp, PropellarFront, Glider)");
            }
        }
    }
    CheckVariants();
    for (const Variant& v : variants_) {
        CheckPlayerStart(v);
        CheckOpponent(v);
        if (!errors_.empty()) break;  // the same fault would repeat on every canvas
    }
    for (Block2D* b : All<Block2D>()) {
        // Blocks placed in the level are put into the same form as block templates, so that
        // CheckModel serves both.
        Footprint f{b->cells, b->BlockType, b->Block3DPrefab, b->IsDraggable};
        CheckModel(f, Where(*b), b->Object().Name());
    }
    for (NPC* npc : All<NPC>()) {
        for (size_t i = 0; i < npc->commands.size(); ++i) {
            const Command& c = npc->commands[i];
            if (c.Remove) continue;
            // A command whose template is not a block has no part to examine. CheckOpponent
            // reports such a command when it replays the list.
            if (const Footprint* f = BlockTemplate(c.block))
                CheckModel(*f, Where(*npc) + "/commands/" + std::to_string(i), c.block.path);
        }
    }
    for (PickupBlock* p : All<PickupBlock>()) {
        if (!p->TargetBlock) Fail(Where(*p), "the pickup has no TargetBlock");
    }
    return errors_;
}

}  // namespace

std::vector<std::string> CheckLevelRules(const Engine::Template& level) {
    return Checker(level).Run();
}

namespace {

// The length is compared first because the subtraction is unsigned: for "a.json" and
// ".solution.json", 6 - 14 would wrap to a huge position and compare would throw.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Tells whether the file lies under the given top-level folder of the content root:
// "ui/icons/a.json" has "ui" as its first part, while "levels/ui/a.json" does not.
bool InFolder(const std::filesystem::path& file, const std::string& folder) {
    std::error_code ec;
    std::filesystem::path root =
        std::filesystem::weakly_canonical(Engine::TemplateLibrary::Global().ContentRoot(), ec);
    std::filesystem::path full = std::filesystem::weakly_canonical(file, ec);
    // lexically_relative compares path text alone, so both sides are made canonical first;
    // otherwise a link or a ".." could hide the common root.
    std::filesystem::path rel = full.lexically_relative(root);
    return !ec && !rel.empty() && *rel.begin() == folder;
}

// A JSON file that describes sprites rather than objects.
bool IsSpriteDescription(const std::filesystem::path& file) {
    if (InFolder(file, "ui")) return true;
    Engine::Json doc;
    std::string error;
    // Outside the ui folder the contents decide: a texture without a list of objects marks
    // sprites. A file that cannot be read gives false and goes on to the level check, which
    // reports why.
    return Engine::ReadJsonFile(file, doc, error) && doc.is_object() && doc.contains("texture") &&
           !doc.contains("objects");
}

// Loads the picture just to see whether it decodes; the pixels are thrown away.
std::vector<std::string> ValidatePicture(const std::filesystem::path& file) {
    std::string error;
    if (Engine::LoadImageFile(file.string(), &error).Empty()) return {file.string() + ": " + error};
    return {};
}

std::vector<std::string> ValidateFont(const std::filesystem::path& file) {
    // The Font constructor reports a bad file by throwing, which is turned into an error line here
    // so that the other files can still be checked.
    try {
        Engine::Font font(file.string());
    } catch (const std::exception& e) {
        return {file.string() + ": " + e.what()};
    }
    return {};
}

std::string Lower(std::string s) {
    // Taking the character as unsigned matters: tolower is undefined for negative values other
    // than EOF, which bytes above 127 become where char is signed.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

std::vector<std::string> ValidateLevelFile(const std::string& file) {
    // Solutions are sorted out first, because their names end in ".json" too and they would
    // otherwise be read as levels.
    if (EndsWith(file, ".solution.json")) {
        std::vector<std::string> errors;
        Solution solution;
        if (ReadSolutionFile(file, solution, errors)) return {};
        return errors;
    }
    std::vector<std::string> errors = Engine::ValidateFile(file);
    // The level rules run only when the file has no errors of its own, because they need a
    // template that loads.
    if (!errors.empty()) return errors;
    std::unique_ptr<Engine::Template> t = Engine::TemplateLibrary::Global().LoadFile(file);
    return CheckLevelRules(*t);
}

// The first member of the result tells whether the file was checked at all. With named set, as for
// a file the caller asked for, an unknown extension is read as a level: "track.txt" is checked
// when named but skipped otherwise.
FileCheck ValidateContentFile(const std::filesystem::path& file, bool named) {
    // Lower case makes "A.PNG" and "a.png" take the same branch.
    const std::string ext = Lower(file.extension().string());
    // The sounds' recipes are tools/make-sounds' input; the game reads only the WAV files.
    if (file.filename() == "recipes.json" && file.parent_path().filename() == "sounds") return {false, {}};
    if (ext == ".wav") {
        std::string error;
        if (Engine::AudioClip::LoadWav(file.string(), error)) return {true, {}};
        return {true, {file.string() + ": " + error}};
    }
    if (ext == ".json" || (named && ext != ".png" && ext != ".jpg" && ext != ".jpeg" && ext != ".ttf")) {
        if (!EndsWith(file.string(), ".solution.json") && IsSpriteDescription(file)) {
            return {true, Engine::CheckSpriteSheetFile(file)};
        }
        return {true, ValidateLevelFile(file.string())};
    }
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") return {true, ValidatePicture(file)};
    if (ext == ".ttf") return {true, ValidateFont(file)};
    return {false, {}};
}

// Gathers the files first and checks them afterwards. Each one ends up in checked, in skipped or,
// when its path is refused, in errors alone.
FolderCheck ValidateContentFolder() {
    FolderCheck result;
    const std::filesystem::path root = Engine::TemplateLibrary::Global().ContentRoot();
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    std::filesystem::recursive_directory_iterator it(root, ec), end;
    if (ec) {
        result.errors.push_back(root.string() + ": the content folder cannot be read (" + ec.message() + ")");
        return result;
    }
    for (; it != end; it.increment(ec)) {
        if (ec) {
            result.errors.push_back(root.string() + ": " + ec.message());
            break;
        }
        // Links are gathered whatever they point to, so that the test against the content root
        // below can judge them.
        if (it->is_regular_file(ec) || it->is_symlink(ec)) files.push_back(it->path());
    }
    // Directory order is unspecified, so sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        std::string relative = file.lexically_relative(root).generic_string(), error;
        // The game never reads through a link that leads out of the folder.
        if (Engine::TemplateLibrary::Global().InsideContent(relative, error).empty()) {
            result.errors.push_back(file.string() + ": " + error);
            continue;
        }
        FileCheck check = ValidateContentFile(file, false);
        // Skipped files are listed rather than dropped, so that a file with an unexpected
        // extension can be noticed.
        if (!check.read) {
            result.skipped.push_back(file.string());
            continue;
        }
        result.checked.push_back(file.string());
        result.errors.insert(result.errors.end(), check.errors.begin(), check.errors.end());
    }
    return result;
}

}  // namespace Fennel::App
