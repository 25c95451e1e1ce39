// Broken level and block files, one fault each: the validator names the file, the
// JSON path and what is wrong, and the game skips a level that does not load.
#include "app/LevelChecker.h"
#include "engine/log/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Template.h"
#include "game/GameStartup.h"
#include "kit/ui/FadeManager.h"
#include "tests/game/GameFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace Fennel::App {
namespace {

struct BrokenFile {
    const char* name;            // under broken/ in the test scene data
    const char* error;           // the first error line, after "<file>: "
    const char* file = nullptr;  // where the fault is, when not in the file itself
};

const BrokenFile kBrokenFiles[] = {
    // Every kind of field, given the wrong kind of value.
    {"WrongInteger", "/objects/0/components/0/ID: expected a 32-bit integer, got a string"},
    {"WrongNumber", "/objects/0/overrides/0/fields/mass: expected a number, got a string"},
    {"WrongBool", "/objects/0/overrides/0/fields/isTrigger: expected true or false, got an integer"},
    {"WrongVector", "/objects/0/overrides/0/fields/size: expected [x, y, z] with three numbers"},
    {"WrongName",
     "/objects/0/overrides/0/fields/shape: unknown value \"Blob\" (one of: Box, Sphere, Capsule, Mesh)"},
    {"WrongReference",
     "/objects/0/overrides/0/fields/goalLine: expected a reference {\"ref\": \"id\"} or null, got a string"},
    {"WrongArray", "/objects/0/overrides/0/fields/commands: expected an array, got an object"},
    {"WrongTemplatePath",
     "/objects/0/overrides/0/fields/commands/0/block: expected a template path (a string such as "
     "\"blocks/Wheel\"), got an integer"},
    {"BlockBadCells", "/objects/0/components/0/cells/0: expected [x, y] with two integers"},
    {"UnknownField",
     "/objects/0/overrides/0/fields/Speed: unknown field 'Speed' (fields: ID, RotationPivot, goalLine, "
     "carAtStartPos, Needs)"},
    {"UnknownComponent", "/objects/0/components/0/type: unknown component type 'NoSuchType'"},
    // References and templates that name nothing, or themselves.
    {"ReferenceToNothing",
     "/objects/0/overrides/0/fields/goalLine: reference 'nowhere' names nothing (no object or component has "
     "this id)"},
    {"OverrideOfNothing", "/objects/0/overrides/0/path: no object 'NoSuchChild' in the instance"},
    {"MissingTemplate",
     "/objects/0/instance: template 'levels/Nothing' not found (no file levels/Nothing.json in the content "
     "folder)"},
    {"MissingBlockTemplate",
     "/objects/0/overrides/0/fields/commands/0/block: template 'blocks/Nothing' not found (no file "
     "blocks/Nothing.json in the content folder)"},
    {"SelfInclude",
     "/objects/0/instance: template 'broken/SelfInclude' includes itself (broken/SelfInclude -> "
     "broken/SelfInclude)"},
    // The loop closes in the file LoopA includes.
    {"LoopA",
     "/objects/0/instance: template 'broken/LoopA' includes itself (broken/LoopA -> broken/LoopB -> "
     "broken/LoopA)",
     "LoopB.json"},
    // The level rules.
    {"BlockOutsideGrid", "/objects/0: block 'Body' at (5, 2) covers cell (6, 2), outside the 6x5 grid"},
    {"OverlappingBlocks", "/objects/0: block 'Body' at (2, 2) overlaps block 'Driver' in cell (2, 2)"},
    {"RemovalOfNothing", "/objects/0/commands/1: removes the block of command 7, which is not an add"},
    {"WheelWithoutWheel", "/objects/0: block 'Wheel': its 3D part 'parts/Body' needs a Wheel on its root"},
    {"NeedsNoSuchPart", "/objects/0/Needs/1: 'Rocket' is not a block type"},
    {"GoalBehind", "/objects/0: the goal line lies behind the player's start along the level's forward axis"},
    {"CarOffTheGround",
     "/objects/0: car 'NpcCar' at (60.00, 1.00, 0.00) has no ground under it within 10 units"},
    // A level's stored solution: the steps autoplay plays.
    {"BadSolution.solution", "/weak/1/fly: unknown step 'fly'"},
};

class BadContentTest : public ::testing::Test {
protected:
    BadContentTest() {
        Engine::Log::SetStderrEnabled(false);
        RegisterAllComponents();
        Engine::TemplateLibrary::Global().SetContentRoot(FENNEL_GAME_TEST_DATA_DIR);
    }
    ~BadContentTest() override {
        Engine::TemplateLibrary::Global().SetContentRoot(FENNEL_CONTENT_DIR_FOR_TESTS);
        Engine::Log::SetStderrEnabled(true);
    }
    static std::string File(const std::string& name) {
        return std::string(FENNEL_GAME_TEST_DATA_DIR) + "/broken/" + name + ".json";
    }
};

TEST_F(BadContentTest, TheValidatorNamesFileJsonPathAndFault) {
    for (const BrokenFile& f : kBrokenFiles) {
        std::vector<std::string> errors = ValidateLevelFile(File(f.name));
        ASSERT_FALSE(errors.empty()) << f.name << " passed";
        std::string file = f.file ? f.file : std::string(f.name) + ".json";
        EXPECT_NE(std::string::npos, errors.front().find("broken/" + file + ": " + f.error))
            << f.name << ": " << errors.front();
    }
}

TEST_F(BadContentTest, MalformedJsonNamesLineAndColumn) {
    std::vector<std::string> errors = ValidateLevelFile(File("Malformed"));
    ASSERT_EQ(1u, errors.size());
    EXPECT_NE(std::string::npos,
              errors[0].find("Malformed.json: malformed JSON: parse error at line 2, column 1"))
        << errors[0];
}

TEST_F(BadContentTest, TheGamesOwnLevelsPass) {
    for (const char* level : {"levels/A", "levels/B", "levels/C"}) {
        std::vector<std::string> errors =
            ValidateLevelFile(std::string(FENNEL_GAME_TEST_DATA_DIR) + "/" + level + ".json");
        EXPECT_TRUE(errors.empty()) << level << ": " << errors.front();
    }
}

// The test scene data with its own level list, in a folder of the test's own.
class BrokenLevelListTest : public Test::GameFixture {
protected:
    ~BrokenLevelListTest() override {
        session.reset();
        std::filesystem::remove_all(dir);
    }
    void UseLevels(const std::vector<std::string>& levels) {
        std::filesystem::remove_all(dir);
        std::filesystem::copy(FENNEL_GAME_TEST_DATA_DIR, dir, std::filesystem::copy_options::recursive);
        std::ifstream in(dir / "Main.scene.json");
        nlohmann::ordered_json main = nlohmann::ordered_json::parse(in);
        for (auto& object : main["objects"]) {
            if (!object.contains("components")) continue;
            for (auto& component : object["components"]) {
                if (component["type"] == "Main") component["LevelPrefabs"] = levels;
            }
        }
        std::ofstream(dir / "Main.scene.json") << main.dump(1);
        Engine::TemplateLibrary::Global().SetContentRoot(dir.string());
    }
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fennel-broken-levels-" + std::to_string(::getpid()));
};

// A level that does not load is skipped for the next one in the list, and the
// progress counted stays what the player won: a file that fails once (or is
// mended by an update) is played when its turn comes again.
TEST_F(BrokenLevelListTest, LevelsThatDoNotLoadAreSkippedWithoutCountingThemAsWon) {
    UseLevels({"broken/WrongNumber", "levels/A", "broken/MissingTemplate", "broken/SelfInclude", "levels/B"});
    Boot();
    WaitForLoad();
    ASSERT_NE(nullptr, CurrentLevel());
    EXPECT_EQ(1, CurrentLevel()->ID);
    EXPECT_EQ(0, Save().LevelNum);
    EXPECT_EQ(1, Save().PrevLevelIndex);
    EXPECT_EQ(1u, log.Count(Engine::LogLevel::Error,
                            "level 0 (broken/WrongNumber.json) does not load; it is skipped"));

    // Won twice: the third in the list and the two after it do not load, so the last one comes.
    Save().LevelNum = 2;
    Events().OnNextButtonClicked.Invoke();
    WaitForLoad();
    ASSERT_NE(nullptr, CurrentLevel());
    EXPECT_EQ(2, CurrentLevel()->ID);
    EXPECT_EQ(2, Save().LevelNum);
    EXPECT_EQ(4, Save().PrevLevelIndex);
    EXPECT_NE(std::string::npos, StoredRecord().find("\"LevelNum\":2"));

    // Retry stays on the level that loaded.
    Events().OnRetryButtonClicked.Invoke();
    WaitForLoad();
    ASSERT_NE(nullptr, CurrentLevel());
    EXPECT_EQ(2, CurrentLevel()->ID);
    EXPECT_EQ(2, Save().LevelNum);
}

// A level-loaded listener that fails on the first level, as a broken level would make one.
struct FailsOnce {
    int calls = 0;
    void OnLevelLoaded() {
        if (calls++ == 0) throw std::runtime_error("the level lacks what this listener needs");
    }
};

TEST_F(BrokenLevelListTest, ALevelThatCannotBePreparedIsSkippedAndTheScreenOpensAgain) {
    UseLevels({"levels/A", "levels/B"});
    Boot();
    Frames(1);
    FailsOnce failing;
    Events().OnLevelLoaded.AddListener<&FailsOnce::OnLevelLoaded>(&failing);
    WaitForLoad();
    Frames(30);
    ASSERT_NE(nullptr, CurrentLevel());
    EXPECT_EQ(2, CurrentLevel()->ID);
    EXPECT_EQ(1u, Singleton::Entities().Count<Level>()) << "the skipped level is gone";
    EXPECT_EQ(0, Save().LevelNum);
    EXPECT_EQ(
        1u,
        log.Count(Engine::LogLevel::Error,
                  "level 0 (levels/A.json) cannot be prepared (the level lacks what this listener needs); "
                  "it is skipped"));
    CommonFennelHC::FadeManager* fade = CommonFennelHC::FadeManager::Instance();
    ASSERT_NE(nullptr, fade);
    EXPECT_EQ(0.0f, fade->setColor.a) << "the screen is uncovered";
    Events().OnLevelLoaded.RemoveListener<&FailsOnce::OnLevelLoaded>(&failing);

    // The level that plays is whole: it can be built on and raced.
    Events().OnStartButtonClicked.Invoke();
    Frames(60);
    EXPECT_TRUE(State().IsInTutorial || State().IsIngame);
}

TEST_F(BrokenLevelListTest, ALevelListWhereNothingLoadsIsAnErrorNotACrash) {
    UseLevels({"broken/WrongNumber", "broken/LoopA", "broken/Malformed"});
    Boot();
    WaitForLoad();
    EXPECT_EQ(nullptr, CurrentLevel());
    EXPECT_EQ(1u, log.Count(Engine::LogLevel::Error, "no level in the level list loads"));
    Events().OnStartButtonClicked.Invoke();
    Events().OnRetryButtonClicked.Invoke();
    WaitForLoad();
    EXPECT_EQ(nullptr, CurrentLevel());
}

// Levels that load but break the level rules still play without a crash.
TEST_F(BrokenLevelListTest, LevelsBreakingTheRulesStillPlay) {
    for (const char* level : {"broken/BlockOutsideGrid", "broken/OverlappingBlocks",
                              "broken/RemovalOfNothing", "broken/WheelWithoutWheel"}) {
        UseLevels({level});
        Boot();
        WaitForLoad();
        ASSERT_NE(nullptr, CurrentLevel()) << level;
        Events().OnStartButtonClicked.Invoke();
        Frames(600);
        session.reset();
    }
}

}  // namespace
}  // namespace Fennel::App
