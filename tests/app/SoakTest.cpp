/*
 * Checks the soak run from its command-line option to its verdict. The plain tests feed hand-made
 * status text and SoakResult values to the parsing and judging functions, while the session tests
 * boot a runtime with an in-memory player store and let Soak play races in it. A result goes to
 * SoakProblems, where an empty list means a pass, or to SoakReport, which turns it into JSON with
 * a passed flag.
 */
#include "app/Soak.h"

#include "app/CommandLine.h"
#include "engine/log/Log.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Template.h"
#include "engine/store/PlayerStore.h"
#include "game/GameStartup.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace Fennel::App {
namespace {

TEST(SoakTest, TheOptionTakesARaceCountAndImpliesHeadless) {
    std::string error;
    auto o = ParseCommandLine({"--soak", "2000", "--seed", "4"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(2000u, o->soak);
    EXPECT_TRUE(o->headless);
    for (const char* bad : {"0", "-5", "many"}) {
        EXPECT_FALSE(ParseCommandLine({"--soak", bad}, error));
        EXPECT_NE(std::string::npos, error.find("--soak needs a number of races")) << error;
    }
}

TEST(SoakTest, ReadsResidentMemoryFromTheStatusText) {
    // Other memory lines such as VmHWM must not stand in for VmRSS, and a unit other than kB gives
    // no value instead of a wrongly scaled one.
    const std::pair<const char*, std::optional<int64_t>> cases[] = {
        {"Name:\tfennel\nVmPeak:\t   30000 kB\nVmRSS:\t   17512 kB\nRssAnon:\t    9000 kB\n", 17512},
        {"RssAnon:\t    9000 kB\nVmHWM:\t   20000 kB\n", std::nullopt},
        {"XVmRSS:\t 5 kB\nVmRSS:\t 6 kB\n", 6},  // the key only counts at the start of a line
        {"VmRSS:\t 6 MB\n", std::nullopt},
        {"VmRSS:\t 42 kB", 42},  // the last line, without its newline
    };
    for (const auto& [text, kb] : cases)
        EXPECT_EQ(kb, ParseVmRssKb(text)) << text;
    // Reads this test's own process; a failed reading becomes 0 and so fails the check.
    EXPECT_GT(ResidentKb().value_or(0), 0);
}

TEST(SoakTest, JudgesMemoryFromTwoHundredRacesOnWithTenPercentLeeway) {
    struct Case {
        uint64_t races;
        std::optional<int64_t> after100, atEnd;
        bool passes;
    };
    // At 200 races, growth from 1000 to 1100 kB is exactly ten percent and passes, while 1101
    // fails. In a run long enough to judge, a missing first reading is itself a failure.
    const Case cases[] = {
        {199, 1000, 5000, true},  // too short to judge
        {200, 1000, 1100, true}, {200, 1000, 1101, false},
        {2000, 1000, 900, true}, {2000, std::nullopt, 1000, false},
    };
    for (const Case& c : cases) {
        SoakResult r;
        r.races = c.races;
        r.rssAfter100Kb = c.after100;
        r.rssAtEndKb = c.atEnd;
        EXPECT_EQ(c.passes, SoakProblems(r).empty())
            << c.races << " races, " << c.atEnd.value_or(-1) << " kB";
    }
}

TEST(SoakTest, UnexpectedErrorLinesAndUndoneActionsFailIt) {
    SoakResult r;
    r.races = 10;
    EXPECT_TRUE(SoakProblems(r).empty());
    r.unexpected = {"race 3: something broke"};
    r.failures = {{"no active object 'NextButton' to press", 2}};
    // Unexpected log lines come before undone actions in the list, and an action's count is shown
    // in front of its text, here as (2x).
    std::vector<std::string> problems = SoakProblems(r);
    ASSERT_EQ(2u, problems.size());
    EXPECT_NE(std::string::npos, problems[0].find("race 3: something broke"));
    EXPECT_NE(std::string::npos, problems[1].find("(2x): no active object 'NextButton'"));
    EXPECT_FALSE(SoakReport(r, 1.0)["passed"].get<bool>());
}

// The soak on the small test scene data, in this process.
class SoakSessionTest : public ::testing::Test {
protected:
    SoakSessionTest() {
        Engine::Log::SetStderrEnabled(false);
        Engine::Screen::SetSize(720, 1280);
        Engine::TemplateLibrary::Global().SetContentRoot(FENNEL_GAME_TEST_DATA_DIR);
    }
    ~SoakSessionTest() override {
        Engine::TemplateLibrary::Global().SetContentRoot(FENNEL_CONTENT_DIR_FOR_TESTS);
        Engine::Log::SetStderrEnabled(true);
    }

    // The caller owns the session and must keep it alive while a Soak built on it runs.
    std::unique_ptr<Engine::Runtime> Boot() {
        auto session = std::make_unique<Engine::Runtime>(GameRuntime(Engine::PlayerStore::InMemory(), 5));
        EXPECT_TRUE(session->LoadScene(kMainScene));
        return session;
    }
};

TEST_F(SoakSessionTest, AnErrorLineDuringTheSoakFailsItAndNamesItsRace) {
    auto session = Boot();
    Soak soak(*session, 5);
    // Logged after the Soak is built but before Run, and still counted: it is charged to race 1.
    Engine::Log::Error("a fault of the game");
    SoakResult r = soak.Run(1);
    EXPECT_EQ(1u, r.races);
    EXPECT_EQ(1u, r.errors["a fault of the game"]);
    ASSERT_EQ(1u, r.unexpected.size());
    EXPECT_EQ("race 1: a fault of the game", r.unexpected[0]);
}

// A failure reported as "race N" of seed S is replayed by running seed S again.
TEST_F(SoakSessionTest, TheSameSeedPlaysTheSameSoak) {
    auto play = [&] {
        // Every play boots a fresh session, so no progress carries over from the first play to the
        // second.
        auto session = Boot();
        nlohmann::ordered_json report = SoakReport(Soak(*session, 5).Run(4), 0.0);
        // Memory use varies between runs with the same seed, so it is left out of the comparison.
        report.erase("rss_kb");
        return report;
    };
    nlohmann::ordered_json first = play();
    EXPECT_EQ(4u, first["races"].get<uint64_t>());
    EXPECT_GT(first["actions"].size(), 5u);
    EXPECT_TRUE(first["passed"].get<bool>()) << first.dump(2);
    EXPECT_EQ(first.dump(2), play().dump(2));
}

}  // namespace
}  // namespace Fennel::App
