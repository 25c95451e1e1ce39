/*
 * Builds a temporary copy of a content folder and adds variants of its first level that differ in
 * car size or track length. The constructor does all the work: it picks the first level and one
 * block of each kind from the base content, copies the folder, then edits parsed JSON in memory
 * and writes the results into the copy. The helpers hand out raw pointers into those documents, so
 * a document must outlive them and its arrays must not be resized while one is in use. Failures
 * are reported through the error string.
 */
#include "bench/ScalingContent.h"

#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace Fennel::Bench {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Parsing runs without exceptions: malformed text gives a discarded value and a file that cannot
// be opened gives null. contains() is false for both, which is the test callers use.
Json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return in ? Json::parse(text.str(), nullptr, false) : Json();
}

bool WriteJson(const fs::path& file, const Json& doc) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << doc.dump(1) << "\n";
    return static_cast<bool>(out);
}

// Calls `visit` on every object of a template document, children included.
void ForEachObject(Json& objects, const std::function<void(Json&)>& visit) {
    if (!objects.is_array()) return;
    for (Json& o : objects) {
        // The object is visited before its children are looked up, so children put in place by
        // `visit` are walked as well.
        visit(o);
        if (o.contains("children")) ForEachObject(o["children"], visit);
    }
}

// Gives the first component of that type, as a pointer into the document so that callers can edit
// it in place, or null when there is none.
Json* FindComponent(Json& object, const std::string& type) {
    if (!object.contains("components")) return nullptr;
    for (Json& c : object["components"]) {
        if (c.value("type", "") == type) return &c;
    }
    return nullptr;
}

// Single-cell block templates of the content, by block type.
struct BlockKinds {
    std::string driver, body, wheel;
};

BlockKinds FindBlocks(const fs::path& base) {
    BlockKinds kinds;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives no entries. The kinds then stay
    // empty, and the constructor reports them as lacking.
    for (const auto& f : fs::directory_iterator(base / "blocks", ec)) {
        if (f.path().extension() != ".json") continue;
        Json doc = ReadJson(f.path());
        if (!doc.contains("objects") || doc["objects"].empty()) continue;
        Json* block = FindComponent(doc["objects"][0], "Block2D");
        // CarLayout puts one block on each grid position, so a template covering more than one
        // cell would overlap its neighbours.
        if (!block || !block->contains("cells") || (*block)["cells"].size() != 1) continue;
        const std::string type = block->value("BlockType", "Normal");
        const std::string path = "blocks/" + f.path().stem().string();
        std::string* slot = type == "Minifig"  ? &kinds.driver
                            : type == "Normal" ? &kinds.body
                            : type == "SmallWheel" || (type == "LargeWheel" && kinds.wheel.empty())
                                ? &kinds.wheel
                                : nullptr;
        // For drivers and bodies the smallest path wins, so the choice does not hang on the order
        // in which the folder is listed.
        if (slot && (slot->empty() || path < *slot)) *slot = path;
    }
    return kinds;
}

struct Cell {
    int x, y;
    std::string block;
};

// A car of `n` blocks (2, 8, 16 or 30): rows of bodies under a driver in the
// top left corner, wheels along the bottom row.
std::vector<Cell> CarLayout(int n, const BlockKinds& kinds, int& rows, int& cols) {
    rows = n <= 16 ? 2 : 3;
    // Rounds up, so that the rows hold at least n cells: 8 blocks give 2 rows of 4, and 30 give 3
    // rows of 10.
    cols = (n + rows - 1) / rows;
    std::vector<Cell> cells;
    for (int y = 0; y < rows; ++y) {
        // The size test cuts the last row short when n does not fill the rectangle: 7 blocks give
        // a row of 4 and a row of 3.
        for (int x = 0; x < cols && static_cast<int>(cells.size()) < n; ++x) {
            // A wheel at every third column and at the last one: 4 columns have wheels at 0 and 3,
            // 8 columns at 0, 3, 6 and 7.
            const bool wheel = y == rows - 1 && (x % 3 == 0 || x == cols - 1);
            cells.push_back({x, y, x == 0 && y == 0 ? kinds.driver : wheel ? kinds.wheel : kinds.body});
        }
    }
    return cells;
}

// `level` is taken by value, so the edits for one car size do not carry over into the next level
// made from the same document.
bool MakeLevel(Json level, int n, const BlockKinds& kinds, const fs::path& file, std::string& error) {
    int rows = 0, cols = 0;
    std::vector<Cell> car = CarLayout(n, kinds, rows, cols);
    bool stock = false, npc = false;
    ForEachObject(level["objects"], [&](Json& o) {
        // The grid only grows, and the canvas offset, column first, counts towards its size. A car
        // of 2 rows and 4 columns at offset [1, 2] needs Row 4 and Col 5; larger values already
        // there are kept.
        if (Json* grid = FindComponent(o, "AssemblyGrid")) {
            Json* canvas = FindComponent(o, "Canvas3D");
            Json offset =
                canvas ? canvas->value("InitIndexOffset", Json::array({0, 0})) : Json::array({0, 0});
            (*grid)["Row"] = std::max(grid->value("Row", 0), rows + offset[1].get<int>());
            (*grid)["Col"] = std::max(grid->value("Col", 0), cols + offset[0].get<int>());
        }
        if (FindComponent(o, "PlayerBlocksParent")) {
            // The new list replaces the children the parent had, so the car consists of exactly
            // the n blocks of the layout.
            Json children = Json::array();
            for (const Cell& c : car) {
                Json fields = {{"InitOnGrid", true}, {"InitialIndex", Json::array({c.x, c.y})}};
                children.push_back(
                    {{"instance", c.block},
                     {"overrides", Json::array({{{"component", "Block2D"}, {"fields", fields}}})}});
            }
            o["children"] = children;
            stock = true;
        }
        if (Json* opponent = FindComponent(o, "NPC")) {
            // The opponent gets the same cells as the player, as commands at time 0, so both cars
            // have the same size and shape.
            Json commands = Json::array();
            for (const Cell& c : car) {
                commands.push_back({{"time", 0},
                                    {"block", c.block},
                                    {"index", Json::array({c.x, c.y})},
                                    {"InvokeBeforeStart", true}});
            }
            (*opponent)["commands"] = commands;
            npc = true;
        }
    });
    if (!stock || !npc) {
        error = "the first level has no " + std::string(stock ? "NPC" : "PlayerBlocksParent");
        return false;
    }
    if (!WriteJson(file, level)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

double Z(const Json& object) {
    if (!object.contains("transform") || !object["transform"].contains("position")) return 0.0;
    return object["transform"]["position"][2].get<double>();
}

void MoveZ(Json& object, double by) {
    if (!object.contains("transform") || !object["transform"].contains("position")) return;
    Json& z = object["transform"]["position"][2];
    z = z.get<double>() + by;
}

// Adds `by` to the length (z) of the object's box mesh and box collider.
void Stretch(Json& object, double by) {
    // The two components keep their size in different places: the mesh renderer under "mesh", the
    // collider directly. The first letter of the type tells them apart.
    for (const char* type : {"MeshRenderer", "Collider"}) {
        Json* c = FindComponent(object, type);
        Json* size = !c               ? nullptr
                     : type[0] == 'M' ? (c->contains("mesh") ? &(*c)["mesh"]["size"] : nullptr)
                                      : (c->contains("size") ? &(*c)["size"] : nullptr);
        if (size && size->is_array() && size->size() == 3) (*size)[2] = (*size)[2].get<double>() + by;
    }
}

// The track `k` times as long: the goal line and the finish moved on, and the
// ground under the start (with its road) lengthened to reach them.
bool Lengthen(Json& level, int k, std::string& error) {
    Json& children = level["objects"][0]["children"];
    Json* goal = nullptr;
    Json* ground = nullptr;
    for (Json& o : children) {
        if (o.value("name", "") == "GoalLine") goal = &o;
        if (!ground && o.value("name", "").rfind("Ground", 0) == 0) ground = &o;
    }
    if (!goal || !ground) {
        error = "the first level has no GoalLine or Ground object at its top";
        return false;
    }
    // Distance is measured from z = 0: with the goal at 40 and k = 3, `by` is 80 and the goal ends
    // at 120. With k = 1 nothing moves.
    const double by = Z(*goal) * (k - 1);
    MoveZ(*goal, by);
    for (Json& o : children) {
        if (o.value("name", "") != "Finish") continue;
        MoveZ(o, by);
        if (o.contains("children")) {
            for (Json& c : o["children"])
                MoveZ(c, by);
        }
    }
    // A box grows equally at both ends, so moving its centre by half the added length keeps the
    // near end in place. A ground from 0 to 50, lengthened by 80, has its centre moved from 25 to
    // 65 and then spans 0 to 130.
    MoveZ(*ground, by / 2.0);
    Stretch(*ground, by);
    if (ground->contains("children")) {
        for (Json& c : (*ground)["children"]) {
            // The road keeps its start: it moves with its parent and stretches by as much.
            Stretch(c, by);
        }
    }
    return true;
}

}  // namespace

ScalingContent::ScalingContent(const fs::path& base, const std::vector<int>& counts,
                               const std::vector<int>& lengths, std::string& error) {
    Json scene = ReadJson(base / "Main.scene.json");
    // Points into `scene`, which is therefore kept until the end, when the new level list is
    // written through this pointer.
    Json* main = nullptr;
    if (scene.contains("objects")) {
        ForEachObject(scene["objects"], [&](Json& o) {
            if (Json* m = FindComponent(o, "Main")) main = m;
        });
    }
    if (!main || !main->contains("LevelPrefabs") || (*main)["LevelPrefabs"].empty()) {
        error = (base / "Main.scene.json").string() + " has no Main with levels";
        return;
    }
    const std::string first = (*main)["LevelPrefabs"][0].get<std::string>();
    Json level = ReadJson(base / (first + ".json"));
    BlockKinds kinds = FindBlocks(base);
    if (!level.contains("objects") || kinds.driver.empty() || kinds.body.empty() || kinds.wheel.empty()) {
        error = "the content lacks a first level or single-cell driver, body and wheel blocks under blocks/";
        return;
    }
    // The process id keeps parallel runs apart. Within one process only one such object may exist
    // at a time, since each clears and fills the same folder.
    fs::path root = fs::temp_directory_path() / ("fennel-scaling-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root / "levels");
    // Set before the copy starts, so the destructor also removes a folder that was only partly
    // filled.
    root_ = root;
    // A copy, not links: the game refuses to follow a link out of its content folder.
    fs::copy(base, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) {
        error = "cannot copy " + base.string() + " to " + root.string() + ": " + ec.message();
        return;
    }
    // The original level keeps index 0, and LevelIndex and LengthLevelIndex count on the order
    // that follows. With two counts and two lengths, the counts take indices 1 and 2 and the
    // lengths 3 and 4.
    Json list = Json::array({first});
    for (int n : counts) {
        const std::string name = "levels/BenchScale" + std::to_string(n);
        if (!MakeLevel(level, n, kinds, root / (name + ".json"), error)) return;
        list.push_back(name);
    }
    counts_ = counts.size();
    for (int k : lengths) {
        const std::string name = "levels/BenchLength" + std::to_string(k);
        const fs::path file = root / (name + ".json");
        // Each length starts from the unchanged level, so the factors do not multiply with one
        // another.
        Json longer = level;
        if (!Lengthen(longer, k, error) || !MakeLevel(longer, 8, kinds, file, error)) return;
        list.push_back(name);
    }
    (*main)["LevelPrefabs"] = list;
    // Overwrites the copied scene last, when the levels its list names have been written.
    if (!WriteJson(root / "Main.scene.json", scene)) error = "cannot write the scaling scene";
}

ScalingContent::~ScalingContent() {
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
}

Json ScalingContent::Steps() {
    return Json::array({{{"press", "StartButton"}}});
}

}  // namespace Fennel::Bench
