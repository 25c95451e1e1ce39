// The same script and seed give the same race, report for report, on the real content.

#include "tests/e2e/ProgramRun.h"

namespace Fennel::Test {
namespace {

TEST(DeterminismTest, TheSameScriptAndSeedGiveTheSameReportTwice) {
    std::filesystem::path dir = OutputDir("determinism");
    // A race with drags in slow motion, pickups, water and an opponent's replay.
    ProgramRun a = RunFennel(dir, "a", {"--script", Script("PickupsOntoTheMovingCar.json")});
    ProgramRun b = RunFennel(dir, "b", {"--script", Script("PickupsOntoTheMovingCar.json")});
    ASSERT_EQ(0, a.exitCode) << a.errors;
    ASSERT_EQ(0, b.exitCode) << b.errors;
    ASSERT_FALSE(a.reportText.empty());
    EXPECT_EQ(a.reportText, b.reportText);
}

}  // namespace
}  // namespace Fennel::Test
