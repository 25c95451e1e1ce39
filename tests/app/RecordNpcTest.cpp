// Recording an opponent from a played race: the build before the start becomes the
// opponent's starting blocks and what happens in the race its timed script, in
// authored cells, made of the look-less twins of the player's blocks; the level
// still keeps the level rules.
#include "app/LevelChecker.h"
#include "app/Tools.h"
#include "engine/log/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Template.h"
#include "game/GameStartup.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace Fennel::App {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Gives each test a private copy of the content folder, because the tools under test write to
// level files and to the main scene.
class RecordNpcTest : public ::testing::Test {
protected:
    RecordNpcTest() {
        Engine::Log::SetStderrEnabled(false);
        // Clears what an earlier process with the same id may have left behind. The path is ready
        // here because member initializers run before the constructor body.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(FENNEL_CONTENT_DIR_FOR_TESTS, dir / "content", fs::copy_options::recursive);
        Engine::TemplateLibrary::Global().SetContentRoot((dir / "content").string());
    }
    ~RecordNpcTest() override {
        // The template library is global to the process, so its root must point back at the real
        // content before the copy is deleted.
        Engine::TemplateLibrary::Global().SetContentRoot(FENNEL_CONTENT_DIR_FOR_TESTS);
        Engine::Log::SetStderrEnabled(true);
        fs::remove_all(dir);
    }
    // Looks through the direct children of the level's first object and returns the command list
    // of the first NPC component, or null if there is none. The pointer leads into the level
    // passed in, so it is valid only while that object lives unchanged.
    const Json* NpcCommands(const Json& level) {
        for (const Json& object : level["objects"][0]["children"]) {
            // Indexing a const Json with a missing key is undefined, so children without
            // components are skipped first.
            if (!object.contains("components")) continue;
            for (const Json& c : object["components"]) {
                if (c.value("type", "") == "NPC") return &c["commands"];
            }
        }
        return nullptr;
    }
    fs::path dir = fs::temp_directory_path() / ("fennel-record-npc-" + std::to_string(::getpid()));
};

TEST_F(RecordNpcTest, TheRaceAddsBecomeTheOpponentsTimedScript) {
    const std::string script = (dir / "record.json").string();
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before the recorder opens it.
    std::ofstream(script) << R"({"steps": [
        {"drag": {"block": "Driver", "to": [2, 2]}},
        {"drag": {"block": "Brick", "to": [1, 2]}},
        {"drag": {"block": "Brick", "to": [3, 2]}},
        {"drag": {"block": "SmallWheel", "to": [1, 3]}},
        {"drag": {"block": "SmallWheel", "to": [3, 3]}},
        {"press": "StartButton"},
        {"wait": 1.5},
        {"drag": {"block": "Brick", "to": [4, 2]}},
        {"wait": 1},
        {"dragOff": {"block": "Brick"}},
        {"wait": 1}
    ]})";
    const fs::path file = dir / "content" / "levels" / "Level02.json";
    // Reads the file byte for byte, whitespace included, which the comparisons of untouched text
    // below depend on.
    auto text = [&] { return std::string(std::istreambuf_iterator<char>(std::ifstream(file).rdbuf()), {}); };
    const std::string before = text();
    Engine::LogCapture log;
    ASSERT_EQ(0, RunRecordNpc("levels/Level02", script, 720, 1280, 1.0 / 60.0));
    EXPECT_EQ(0u, log.Count(Engine::LogLevel::Warning)) << "nothing to warn of in a clean recording";

    // Only the opponent's entries change: every byte before and after them stays.
    const std::string after = text();
    const size_t from = before.find("\"commands\": [");
    ASSERT_NE(std::string::npos, from);
    EXPECT_EQ(before.substr(0, from), after.substr(0, from));
    // Finds the bracket that closes the command list. From the last RemoveCommandIndex it goes to
    // the next brace at a line end, which closes that entry, and then to the following bracket;
    // this steps over brackets inside earlier entries, such as those of an index. It relies on the
    // last RemoveCommandIndex in the file belonging to this list.
    const size_t end = before.find(']', before.find("}\n", before.rfind("\"RemoveCommandIndex\"")));
    // The new list may differ in length, so the part after it is compared by its distance from the
    // end of the file.
    const size_t tail = before.size() - end;
    EXPECT_EQ(before.substr(end), after.substr(after.size() - tail)) << "the rest of the file as it was";
    // Times as an author writes them: milliseconds, defaults left out.
    for (size_t at = after.find("\"time\": ", from); at != std::string::npos && at < after.size() - tail;
         at = after.find("\"time\": ", at + 1)) {
        // The search text is 8 characters long, so the number starts at offset 8 and runs to the
        // next comma or brace. For 1.517 the dot is at 1 and the size is 5, which leaves 5 - 1 - 1
        // = 3 decimals, the most allowed.
        const std::string number = after.substr(at + 8, after.find_first_of(",}", at) - at - 8);
        const size_t dot = number.find('.');
        EXPECT_TRUE(dot == std::string::npos || number.size() - dot - 1 <= 3) << number;
    }
    EXPECT_EQ(std::string::npos, after.find("\"Remove\": false")) << "members at their defaults are left out";

    Json level = Json::parse(std::ifstream(file));
    const Json* commands = NpcCommands(level);
    ASSERT_NE(nullptr, commands);
    // The build before the start: the opponent's starting blocks, in authored cells.
    ASSERT_EQ(8u, commands->size()) << commands->dump();
    // Listed in the order of the drags in the script, because the removals further down refer to
    // blocks by their position in the command list.
    const char* built[][2] = {{"Driver", "[2,2]"},
                              {"Brick", "[1,2]"},
                              {"Brick", "[3,2]"},
                              {"SmallWheel", "[1,3]"},
                              {"SmallWheel", "[3,3]"}};
    for (size_t i = 0; i < 5; ++i) {
        const Json& c = (*commands)[i];
        EXPECT_EQ(std::string("npcblocks/") + built[i][0], c["block"]) << i;
        EXPECT_EQ(built[i][1], c["index"].dump()) << i;
        EXPECT_TRUE(c["InvokeBeforeStart"].get<bool>()) << i;
    }
    // In the race: an add after 1.5 s, then the brick at (1, 2) taken off a second
    // later, and with it the wheel under it, which no longer touches the car.
    const Json& add = (*commands)[5];
    EXPECT_EQ("npcblocks/Brick", add["block"]);
    EXPECT_EQ("[4,2]", add["index"].dump());
    // The key may be absent, since members at their defaults are not written; absent counts as
    // false.
    EXPECT_FALSE(add.value("InvokeBeforeStart", false));
    EXPECT_NEAR(1.5, add["time"].get<double>(), 0.3);
    EXPECT_TRUE((*commands)[6]["Remove"].get<bool>());
    // Indexes count from zero over the whole list: 1 is the brick at [1,2], and 3 below is the
    // wheel at [1,3].
    EXPECT_EQ(1, (*commands)[6]["RemoveCommandIndex"]);
    // Times run from the previous command, not from the start of the race: the removal comes about
    // 2.5 s into the race but is stored as about 1.0.
    EXPECT_NEAR(1.0, (*commands)[6]["time"].get<double>(), 0.3);
    EXPECT_TRUE((*commands)[7]["Remove"].get<bool>());
    EXPECT_EQ(3, (*commands)[7]["RemoveCommandIndex"]);
    // An empty list means the level is valid. The streamed part is evaluated only when the check
    // fails, so front() is not reached on an empty list.
    EXPECT_TRUE(ValidateLevelFile(file.string()).empty()) << ValidateLevelFile(file.string()).front();
}

TEST_F(RecordNpcTest, ANewLevelIsACopyWithItsOwnNameAndIdLastInTheList) {
    const fs::path levels = dir / "content" / "levels";
    auto read = [](const fs::path& f) {
        return std::string(std::istreambuf_iterator<char>(std::ifstream(f).rdbuf()), {});
    };
    const std::string mainBefore = read(dir / "content" / "Main.scene.json");
    ASSERT_EQ(0, RunNewLevel("Level21", "Level03"));
    Json level = Json::parse(std::ifstream(levels / "Level21.json"));
    EXPECT_EQ("Level21", level["objects"][0]["name"]);
    EXPECT_EQ(21, level["objects"][0]["components"][0]["ID"]) << "above every level's ID";
    EXPECT_TRUE(fs::exists(levels / "Level21.solution.json"));
    RegisterAllComponents();
    const std::vector<std::string> errors = ValidateLevelFile((levels / "Level21.json").string());
    EXPECT_TRUE(errors.empty()) << errors.front();
    const std::string mainAfter = read(dir / "content" / "Main.scene.json");
    // Points just past the Level20 entry, where the new entry is expected to be inserted.
    const size_t at = mainBefore.find("\"levels/Level20\"") + std::string("\"levels/Level20\"").size();
    EXPECT_EQ(mainBefore.substr(0, at), mainAfter.substr(0, at));
    // A difference of zero means the inserted text starts exactly at that point. If it isn't
    // found, npos minus the offset is not zero, so that case fails too.
    EXPECT_EQ(0u, mainAfter.find(",\n            \"levels/Level21\"", at) - at)
        << "last in the list, one to a line";
    EXPECT_EQ(mainBefore.substr(at), mainAfter.substr(mainAfter.size() - (mainBefore.size() - at)));

    // The name is taken because the successful call above created it, so this check must stay
    // after that one. Refusals return 2 where success returns 0.
    EXPECT_EQ(2, RunNewLevel("Level21", "Level03")) << "a name in use";
    EXPECT_EQ(2, RunNewLevel("../x", "Level03")) << "a name that could leave the folder";
    EXPECT_EQ(2, RunNewLevel("Level22", "NoSuchLevel"));
    EXPECT_EQ(mainAfter, read(dir / "content" / "Main.scene.json")) << "nothing changed by the refusals";
}

}  // namespace
}  // namespace Fennel::App
