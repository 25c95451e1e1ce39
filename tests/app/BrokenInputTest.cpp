// The program fed broken input of every kind it reads (scene data, scripts,
// stored records, the command line, the environment): each row is one class of
// fault, run as the real program in a content folder of its own. Every row checks
// the exit code, the message, that the run ends (no hang), and that the player's
// own progress, kept where the game keeps it, is exactly as it was.
#include "engine/store/PlayerStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace Fennel::App {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// SetUp stores this for every row. The test later compares the bytes of the whole store file, not
// just this text.
constexpr const char* kPlayersRecord = R"({"LevelNum":2,"NextLevelList":[],"PrevLevelIndex":1})";

std::string ReadBytes(const fs::path& file) {
    // Binary mode keeps every byte as it is. A file that cannot be opened reads as an empty
    // string, so a missing output shows up later as a missing message.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    // Lets a row write into a folder the test data does not have, such as "chain".
    fs::create_directories(file.parent_path());
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the program is started on it.
    std::ofstream(file, std::ios::binary) << bytes;
}

Json ReadJson(const fs::path& file) {
    // Malformed or empty text throws here, which fails the test. The ordered type keeps the keys
    // in file order when the document is written back.
    return Json::parse(ReadBytes(file));
}
void WriteJson(const fs::path& file, const Json& j) {
    WriteBytes(file, j.dump(1));
}

// Every component of `type` in a template tree, for editing in place.
void FindComponents(Json& object, const std::string& type, std::vector<Json*>& found) {
    // Goes depth first, an object's own components before those of its children, which decides
    // which one EditComponent takes as the first. The pointers lead into the tree itself and hold
    // only while its arrays are not resized.
    if (object.contains("components")) {
        for (Json& c : object["components"]) {
            if (c.value("type", "") == type) found.push_back(&c);
        }
    }
    if (object.contains("children")) {
        for (Json& child : object["children"])
            FindComponents(child, type, found);
    }
}

// Edits the first component of `type` in a template file.
void EditComponent(const fs::path& file, const std::string& type, const std::function<void(Json&)>& edit) {
    Json doc = ReadJson(file);
    std::vector<Json*> found;
    for (Json& root : doc["objects"])
        FindComponents(root, type, found);
    // Keeps a row from running on unbroken data after the test scenes change. The assertion leaves
    // only this function: the file stays unedited, the test is marked as failed, and the calling
    // prepare goes on.
    ASSERT_FALSE(found.empty()) << "no " << type << " in " << file;
    edit(*found.front());
    WriteJson(file, doc);
}

// A test level without the object that holds its canvases.
Json WithoutCanvasGroup(Json level) {
    // The level came by value, so the caller's document stays whole. Only direct children of the
    // first root object are looked at.
    auto& children = level["objects"][0]["children"];
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i].value("name", "") == "Canvas3DGroup") children.erase(i);
    }
    return level;
}

// Objects nested `depth` deep as the children of one another.
std::string DeepChildren(int depth) {
    // Builds the text in loops, so the test itself needs no recursion at any depth. A depth of 2
    // gives {"objects": [{"name": "a", "children": [{"name": "a", "children": []}]}]}.
    std::string text = "{\"objects\": [";
    for (int i = 0; i < depth; ++i)
        text += "{\"name\": \"a\", \"children\": [";
    for (int i = 0; i < depth; ++i)
        text += "]}";
    return text + "]}";
}

// What a row's prepare gets to work with. level("A") is content/levels/A.json, whether or not it
// exists yet. Levels replaces the whole list in Main, and the "level 0" of the messages is the
// first entry of that list.
struct Place {
    fs::path dir;      // the row's own folder
    fs::path content;  // a copy of the test scene data, to break
    fs::path level(const std::string& name) const { return content / "levels" / (name + ".json"); }
    void Levels(const std::vector<std::string>& list) const {
        EditComponent(content / "Main.scene.json", "Main", [&](Json& main) { main["LevelPrefabs"] = list; });
    }
};

// In these rows exit code 2 goes with a script refused as it is read or a bad --frame-delta, 1
// with other faults, and 0 with the one run that has none. The message needs to be only a part of
// the output, on either stream.
struct Row {
    const char* name;                           // the class of fault
    std::function<void(const Place&)> prepare;  // breaks the row's files
    std::vector<std::string> args;              // "{content}" and "{dir}" stand for the row's folders
    int exitCode;
    const char* message;  // in what the program printed
    std::string environment = "";
};

// A row's index is its test parameter, so a new row becomes a test without further registration.
// Each prepare breaks one thing and leaves the rest valid, so that the expected message can be
// traced to that fault.
const Row kRows[] = {
    // Aborts and stack overflows.
    {"a script step of the wrong JSON type",
     [](const Place& p) {
         WriteBytes(p.dir / "s.json", R"({"steps": [{"waitFor": "RaceEnd", "timeout": "x"}]})");
     },
     {"--headless", "--script", "{dir}/s.json"},
     2,
     "/steps/0/timeout: timeout needs a number of seconds"},
    {"a drag whose cell is not a pair of numbers",
     [](const Place& p) {
         // The array has the right length; only its second entry has the wrong type.
         WriteBytes(p.dir / "s.json", R"({"steps": [{"drag": {"block": 0, "to": [1, "a"]}}]})");
     },
     {"--headless", "--script", "{dir}/s.json"},
     2,
     "/steps/0/drag/to: expected a grid cell [x, y]"},
    {"a script nested 20,000 deep",
     [](const Place& p) {
         // The brackets balance, so this is well-formed JSON and depth is its only fault.
         WriteBytes(p.dir / "s.json",
                    "{\"steps\": [{\"wait\": " + std::string(20000, '[') + std::string(20000, ']') + "}]}");
     },
     {"--headless", "--script", "{dir}/s.json"},
     2,
     "nested more than 64 deep"},
    {"a level nested 20,000 deep, validated",
     [](const Place& p) { WriteBytes(p.level("Deep"), DeepChildren(20000)); },
     {"--validate", "{content}/levels/Deep.json"},
     1,
     "nested more than 64 deep"},
    {"a level nested 20,000 deep, in a soak",
     [](const Place& p) {
         WriteBytes(p.level("Deep"), DeepChildren(20000));
         // The broken level comes first, so it is met at once, and two good ones follow for the
         // soak to go on with. The run must still end with 1.
         p.Levels({"levels/Deep", "levels/A", "levels/B"});
     },
     {"--headless", "--soak", "3", "--report", "{dir}/r.json"},
     1,
     "level 0 (levels/Deep.json) does not load; it is skipped"},
    {"a chain of 40 templates, each an instance of the next",
     [](const Place& p) {
         // Files 0 to 39 each include the next one, with no loop among them, so the chain passes
         // the limit of 32 without being a template that includes itself.
         for (int i = 0; i < 40; ++i) {
             WriteBytes(p.content / "chain" / (std::to_string(i) + ".json"),
                        "{\"objects\": [{\"instance\": \"chain/" + std::to_string(i + 1) + "\"}]}");
         }
         // Ends the chain in a real file; otherwise a missing template would be a second fault.
         WriteBytes(p.content / "chain/40.json", R"({"objects": [{"name": "end"}]})");
     },
     {"--validate", "{content}/chain/0.json"},
     1,
     "templates nested more than 32 deep"},
    {"a byte that is not UTF-8 in a level, in a soak",
     [](const Place& p) {
         // The bytes 0xff and 0xfe occur nowhere in valid UTF-8, while the JSON around them is
         // well formed.
         WriteBytes(p.level("Bad"), "{\"objects\": [{\"name\": \"\xff\xfe\"}]}");
         p.Levels({"levels/Bad", "levels/A", "levels/B"});
     },
     {"--headless", "--soak", "3", "--report", "{dir}/r.json"},
     1,
     "ill-formed UTF-8"},
    {"a window when the video system cannot start",
     [](const Place&) {},
     {"--frames", "5"},
     1,
     "cannot open the game's window",
     "SDL_VIDEODRIVER=nosuchdriver"},
    {"a window with no display",
     [](const Place&) {},
     {"--frames", "5"},
     1,
     "there is no display",
     "-u DISPLAY -u WAYLAND_DISPLAY"},
    // Hangs.
    {"a huge time scale in a script",
     [](const Place& p) {
         // 1e38 is finite even in single precision, so a check for infinity would let it through;
         // the range has to refuse it.
         WriteBytes(p.dir / "s.json", R"({"steps": [{"timeScale": 1e38}, {"frames": 10}]})");
     },
     {"--headless", "--script", "{dir}/s.json"},
     2,
     "/steps/0/timeScale: timeScale needs a number from 0 to 100"},
    {"a huge drag time scale in the scene data",
     [](const Place& p) {
         EditComponent(p.content / "Main.scene.json", "Main", [](Json& m) { m["dragTimeScale"] = 5000; });
     },
     {"--headless", "--frames", "10"},
     1,
     "dragTimeScale: expected a value from 0 to 100, got 5000"},
    {"a headless run without --store (the player's progress stays as it was)",
     [](const Place&) {},
     {"--headless", "--frames", "30"},
     0,
     "headless run finished after 30 frames, 0 error lines"},
    {"a device as a file to validate",
     [](const Place&) {},
     {"--validate", "/dev/zero"},
     1,
     "/dev/zero: the file is not a regular file (a character device)"},
    {"a frame delta that is not finite",
     [](const Place&) {},
     {"--headless", "--frame-delta", "inf"},
     2,
     "--frame-delta needs a number of seconds above 0 and at most 1"},
    // Levels the game cannot prepare: skipped, and the run says so.
    {"a level without a canvas group, played",
     [](const Place& p) {
         // Written under a new name, so A itself stays as it was. With B second in the list the
         // game still has a level to play, yet the exit code must report the skipped one.
         WriteJson(p.level("NoCanvas"), WithoutCanvasGroup(ReadJson(p.level("A"))));
         p.Levels({"levels/NoCanvas", "levels/B"});
         WriteBytes(p.dir / "s.json", R"({"steps": [{"frames": 30}]})");
     },
     {"--headless", "--script", "{dir}/s.json", "--report", "{dir}/r.json"},
     1,
     "level 0 (levels/NoCanvas.json) cannot be prepared (no Canvas3DGroup with canvases"},
    {"a canvas without a grid, played",
     [](const Place& p) {
         // Breaks the level one step deeper than the row above: the group and its first canvas
         // stay, and only that canvas loses its AssemblyGrid.
         Json doc = ReadJson(p.level("A"));
         for (Json& child : doc["objects"][0]["children"]) {
             if (child.value("name", "") != "Canvas3DGroup") continue;
             auto& comps = child["children"][0]["components"];
             for (size_t i = 0; i < comps.size(); ++i) {
                 if (comps[i]["type"] == "AssemblyGrid") comps.erase(i);
             }
         }
         WriteJson(p.level("NoGrid"), doc);
         p.Levels({"levels/NoGrid", "levels/B"});
         WriteBytes(p.dir / "s.json", R"({"steps": [{"frames": 30}]})");
     },
     {"--headless", "--script", "{dir}/s.json", "--report", "{dir}/r.json"},
     1,
     "has no AssemblyGrid); it is skipped"},
    // What the validator refuses, as the game does.
    {"a level list with no level",
     [](const Place& p) { p.Levels({}); },
     {"--validate", "{content}/Main.scene.json"},
     1,
     "/LevelPrefabs: the level list is empty"},
    {"a level list with no level, played",
     [](const Place& p) { p.Levels({}); },
     {"--headless", "--frames", "60"},
     1,
     "the level list (Main.LevelPrefabs) is empty"},
    {"a level list naming a file that is no level",
     [](const Place& p) {
         // This file exists and loads as a template, so the check has to look at the root's
         // components rather than at whether the file is there.
         p.Levels({"parts/Body", "levels/A"});
     },
     {"--validate", "{content}/Main.scene.json"},
     1,
     "'parts/Body' is not a level: its root object has no Level component"},
    {"a level list naming a missing file",
     [](const Place& p) {
         p.Levels({"levels/Nowhere", "levels/A"});
     },
     {"--validate", "{content}/Main.scene.json"},
     1,
     "template 'levels/Nowhere' not found"},
    {"a level list naming a missing file, played",
     [](const Place& p) {
         // The same list as in the row above, but played: the game skips the entry and goes on,
         // and still ends with 1.
         p.Levels({"levels/Nowhere", "levels/A"});
     },
     {"--headless", "--frames", "60"},
     1,
     "level 0 (levels/Nowhere.json) does not load; it is skipped"},
    {"a level without a canvas group, validated",
     [](const Place& p) { WriteJson(p.level("A"), WithoutCanvasGroup(ReadJson(p.level("A")))); },
     {"--validate", "{content}/levels/A.json"},
     1,
     "0 canvas groups (Canvas3DGroup); a level needs exactly one"},
    {"a position of 1e308",
     [](const Place& p) {
         Json doc = ReadJson(p.level("A"));
         // 1e308 fits a double but is beyond the range of a float. The braces become a JSON array
         // of three numbers.
         doc["objects"][0]["children"][1]["transform"]["position"] = {1e308, 0, 0};
         WriteJson(p.level("A"), doc);
     },
     {"--validate", "{content}/levels/A.json"},
     1,
     "position: expected [x, y, z] with three numbers between -1000000"},
    {"a collider 1e38 across",
     [](const Place& p) {
         // Unlike 1e308 this still fits a float, though its square would not, so being finite is
         // not enough to pass.
         EditComponent(p.level("A"), "Collider", [](Json& c) { c["size"] = {1e38, 1, 1}; });
     },
     {"--validate", "{content}/levels/A.json"},
     1,
     "size: expected [x, y, z] with three numbers between -1000000"},
    {"a grid of 100,000 rows",
     [](const Place& p) { EditComponent(p.level("A"), "AssemblyGrid", [](Json& g) { g["Row"] = 100000; }); },
     {"--validate", "{content}/levels/A.json"},
     1,
     "/Row: expected a value from 1 to 64, got 100000"},
    {"a symbolic link out of the content folder",
     [](const Place& p) {
         // The target is a valid template, so its place outside the content folder is the only
         // thing wrong with it.
         WriteBytes(p.dir / "outside.json", R"({"objects": [{"name": "Outside"}]})");
         // The row names no file after --validate, so the link has to be found among the content
         // folder's own files.
         fs::create_symlink(p.dir / "outside.json", p.content / "levels" / "Outside.json");
     },
     {"--validate"},
     1,
     "levels/Outside.json' leads outside the content folder"},
    // Stored progress: a file named as the store that is not one is refused, untouched.
    {"a device named as the store",
     [](const Place&) {},
     {"--headless", "--frames", "10", "--store", "/dev/null"},
     1,
     "/dev/null is a character device, not a player store"},
    {"a text file named as the store",
     [](const Place& p) { WriteBytes(p.dir / "notes.txt", "my notes, not a store\n"); },
     {"--headless", "--frames", "10", "--store", "{dir}/notes.txt"},
     1,
     "is not a player store (not a SQLite database)"},
    {"a folder named as the store",
     [](const Place& p) { fs::create_directories(p.dir / "folder"); },
     {"--headless", "--frames", "10", "--store", "{dir}/folder"},
     1,
     "folder is a directory, not a player store"},
    {"a folder given as the script",
     [](const Place& p) { fs::create_directories(p.dir / "folder"); },
     {"--headless", "--script", "{dir}/folder"},
     2,
     "folder: the file is not a regular file (a directory)"},
    {"a stored record with a negative level count",
     [](const Place& p) {
         // The record comes in through the script's "save" entry, so no store file is needed.
         // Reading -5 as 0 lets the run go on, but it still counts as an error and gives exit code
         // 1.
         WriteBytes(p.dir / "s.json", R"({"save": {"LevelNum": -5, "NextLevelList": [], "PrevLevelIndex": -1},
                                          "steps": [{"frames": 10}]})");
     },
     {"--headless", "--script", "{dir}/s.json", "--report", "{dir}/r.json"},
     1,
     "the stored LevelNum -5 is negative; it is read as 0"},
    {"a stored record that does not read",
     [](const Place& p) {
         {
             // The inner block destroys this store object before the program opens the same file.
             Engine::PlayerStore store(p.dir / "named.sqlite3");
             // Broken in two ways: the level count is a word, and the closing brace is missing.
             store.SetString("SaveData", "{\"LevelNum\": \"three\"");
         }
     },
     {"--headless", "--frames", "60", "--store", "{dir}/named.sqlite3"},
     1,
     "SaveData: the stored record cannot be read"},
    // The tools' false successes.
    {"a drag of a block laid out off the screen",
     [](const Place& p) {
         // Moves the blocks far out of view, so there is no point on the screen where the drag
         // could press. The run has to fail instead of reporting a drag that never happened.
         EditComponent(p.level("A"), "Grid3DLayout", [](Json& g) { g["StartOffset"] = {5000, 0, 0}; });
         WriteBytes(p.dir / "s.json", R"({"steps": [{"drag": {"block": 0, "to": [1, 1]}}]})");
     },
     {"--headless", "--script", "{dir}/s.json", "--report", "{dir}/r.json"},
     1,
     "is off the screen"},
    {"a drag whose press lands on another block",
     [](const Place& p) {
         // Every stock slot in one place: the press where the first block is takes the one on top.
         EditComponent(p.level("A"), "Grid3DLayout", [](Json& g) {
             g["CellSize"] = {0, 0};
             g["Spacing"] = {0, 0};
         });
         WriteBytes(p.dir / "s.json", R"({"steps": [{"drag": {"block": 3, "to": [1, 1]}}]})");
     },
     {"--headless", "--script", "{dir}/s.json", "--report", "{dir}/r.json"},
     1,
     "did not grab block Wheel"},
};

// Gives each row a folder tree of its own: "content" with the scene data to break, and "xdg" with
// a player store that must not change. SetUp records the store's state before prepare runs, and
// the test compares it after the program has ended.
class BrokenInputTest : public ::testing::TestWithParam<size_t> {
protected:
    void SetUp() override {
        // The process id and the row index keep rows apart, also when several test processes run
        // at the same time.
        place.dir = fs::temp_directory_path() /
                    ("fennel-broken-input-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
        // Clears what an earlier run with the same process id may have left; the copy below fails
        // on files that already exist.
        fs::remove_all(place.dir);
        place.content = place.dir / "content";
        // fs::copy creates only the last folder of its target, so the one above it has to be there
        // first.
        fs::create_directories(place.dir);
        fs::copy(FENNEL_GAME_TEST_DATA_DIR, place.content, fs::copy_options::recursive);
        // The player's own progress where the game keeps it: no row may touch it.
        players = place.dir / "xdg" / "fennel" / "player.sqlite3";
        fs::create_directories(players.parent_path());
        {
            // The block closes the store before its bytes are read below, so that the snapshot is
            // of a finished file.
            Engine::PlayerStore store(players);
            store.SetString("SaveData", kPlayersRecord);
            store.Save();
        }
        playersBytes = ReadBytes(players);
        // The names beside the store are recorded too, so an extra file left next to it fails the
        // row even if the store itself is unchanged.
        playersFolder = Listing(players.parent_path());
    }
    // Runs after a failed row as well, so what the program printed survives only in the test's own
    // trace.
    void TearDown() override { fs::remove_all(place.dir); }

    static std::vector<std::string> Listing(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        // A directory iterator gives no fixed order, and the two listings are compared element by
        // element.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string Expand(std::string arg) const {
        for (auto [key, value] : {std::pair{"{content}", place.content}, std::pair{"{dir}", place.dir}}) {
            // Replaces every occurrence, searching from the front again each time: "{dir}/s.json"
            // becomes the row's folder followed by "/s.json". It ends because the folder paths do
            // not contain the placeholders themselves.
            for (size_t at = arg.find(key); at != std::string::npos; at = arg.find(key)) {
                arg.replace(at, std::string(key).size(), value.string());
            }
        }
        return arg;
    }

    Place place;
    fs::path players;
    // The store's bytes and the names in its folder, as SetUp left them.
    std::string playersBytes;
    std::vector<std::string> playersFolder;
};

TEST_P(BrokenInputTest, EndsWithItsMessageAndExitCodeAndLeavesTheStoreAlone) {
    const Row& row = kRows[GetParam()];
    row.prepare(place);
    const fs::path out = place.dir / "out.txt";
    // The row's part goes first and unquoted, since it may hold options of env such as "-u
    // DISPLAY", which must come before the assignments. XDG_DATA_HOME leads the program to the
    // store SetUp wrote instead of the one of whoever runs the tests.
    std::string env = row.environment + " XDG_DATA_HOME='" + (place.dir / "xdg").string() + "'";
    // Relative paths resolve in the row's folder, and timeout ends a run that hangs. The single
    // quotes keep paths with spaces whole, so neither a path nor an argument may contain a single
    // quote.
    std::string command = "cd '" + place.dir.string() + "' && env " + env + " timeout 120 '" +
                          FENNEL_PROGRAM + "' --content '" + place.content.string() + "'";
    for (const std::string& a : row.args)
        command += " '" + Expand(a) + "'";
    // The order matters: standard output goes to the file first, then the error stream joins it
    // there.
    command += " > '" + out.string() + "' 2>&1";
    int status = std::system(command.c_str());
    // system returns a wait status, not an exit code. A shell that did not exit normally gives -1,
    // which no row expects, so it cannot pass for a result.
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::string printed = ReadBytes(out);
    // The trace is cut to 4000 characters to stay readable; the search for the message below uses
    // the whole output.
    SCOPED_TRACE(std::string(row.name) + "\n" + printed.substr(0, 4000));
    // 124 is the code timeout itself returns when the time is up, hence the separate hint.
    EXPECT_EQ(row.exitCode, code) << (code == 124 ? "it did not end within 120 s" : "");
    EXPECT_NE(std::string::npos, printed.find(row.message)) << "expected: " << row.message;
    // A report, when one is written, is JSON, even when it quotes broken bytes.
    if (fs::exists(place.dir / "r.json")) {
        // The false turns exceptions off, so bad JSON comes back as a discarded value and fails
        // the check instead of throwing.
        EXPECT_FALSE(Json::parse(ReadBytes(place.dir / "r.json"), nullptr, false).is_discarded());
    }
    // Present only in the row that names a text file as the store; being refused must leave its
    // content alone.
    if (fs::exists(place.dir / "notes.txt")) {
        EXPECT_EQ("my notes, not a store\n", ReadBytes(place.dir / "notes.txt"));
    }
    // Comparing bytes is stricter than comparing the stored record: a rewrite with the same
    // progress would fail as well.
    EXPECT_EQ(playersBytes, ReadBytes(players));
    EXPECT_EQ(playersFolder, Listing(players.parent_path()));
}

// Frames of the length --frame-delta asks for, in every tool that runs frames.
TEST(FrameDeltaTest, ScriptsRunFramesOfTheGivenLength) {
    // Stands outside the fixture, so it makes and removes its own folder.
    const fs::path dir = fs::temp_directory_path() / ("fennel-frame-delta-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    WriteBytes(dir / "s.json", R"({"steps": [{"frames": 10}]})");
    std::string command = std::string("'") + FENNEL_PROGRAM + "' --headless --content '" +
                          FENNEL_GAME_TEST_DATA_DIR + "' --frame-delta 0.05 --script '" +
                          (dir / "s.json").string() + "' --report '" + (dir / "r.json").string() +
                          "' 2>/dev/null";
    // The raw wait status is 0 only for a normal exit with code 0, so it needs no decoding here.
    ASSERT_EQ(0, std::system(command.c_str()));
    Json report = ReadJson(dir / "r.json");
    // Uses the reported frame count instead of the script's 10, so frames run outside that step do
    // no harm. Ten frames of 0.05 would make 0.5 seconds; the tolerance absorbs rounding that adds
    // up.
    EXPECT_NEAR(report["frames"].get<double>() * 0.05, report["time"].get<double>(), 1e-3);
    fs::remove_all(dir);
}

// The end of the range is exclusive, so the parameters are exactly the valid indexes of kRows.
INSTANTIATE_TEST_SUITE_P(Rows, BrokenInputTest, ::testing::Range<size_t>(0, std::size(kRows)),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a test
                             // name, so other characters are dropped and the next one is
                             // capitalised: "a position of 1e308" becomes APositionOf1e308. Row
                             // names must stay distinct after this, as duplicate test names are
                             // refused.
                             std::string name = kRows[info.param].name;
                             std::string out;
                             bool upper = true;
                             for (char c : name) {
                                 // The cast matters because a negative char is not a valid
                                 // argument to isalnum or toupper.
                                 if (std::isalnum(static_cast<unsigned char>(c))) {
                                     out +=
                                         upper
                                             ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                                             : c;
                                     upper = false;
                                 } else {
                                     upper = true;
                                 }
                             }
                             return out;
                         });

}  // namespace
}  // namespace Fennel::App
