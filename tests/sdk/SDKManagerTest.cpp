/*
 * Calls the analytics and social managers and reads back the rows that reach the player store,
 * together with the log lines. The fixture puts an in-memory store in place and resets both SDKs,
 * so each test counts its own rows. A stage event goes from the manager through phase formatting
 * to a stored row, while app activations come from Init and from the scene's resume broadcasts.
 * The last test covers the formatting by itself, without a scene.
 */
#include "sdk/SDKManagerAnalytics.h"
#include "sdk/SDKManagerSocial.h"

#include "engine/sdk/SocialSdk.h"
#include "engine/store/PlayerStore.h"

#include "tests/support/SceneFixture.h"

namespace Fennel::Test {
namespace {

using CommonSDK::SDKManagerAnalytics;
using CommonSDK::SDKManagerSocial;
using Engine::ProgressionStatus;

class SDKManagerTest : public SceneFixture {
protected:
    SDKManagerTest() {
        Engine::PlayerStore::SetActive(Engine::PlayerStore::InMemory());
        Engine::AnalyticsSdk::Get().Reset();
        Engine::SocialSdk::Get().Reset();
    }
};

TEST_F(SDKManagerTest, InstanceIsOneManagerOnItsOwnObject) {
    SDKManagerAnalytics& a = SDKManagerAnalytics::Instance();
    EXPECT_EQ(&a, &SDKManagerAnalytics::Instance());
    EXPECT_EQ("CommonSDK.SDKManagerAnalytics", a.Object().Name());
    EXPECT_EQ("CommonSDK.SDKManagerSocial", SDKManagerSocial::Instance().Object().Name());
}

TEST_F(SDKManagerTest, InitNeedsTheSettingsObject) {
    SDKManagerAnalytics::Instance().Init();
    EXPECT_EQ(1u, log.Count(Engine::LogLevel::Error, "LocalAnalyticsSettings ゲームオブジェクトが未作成"));
    EXPECT_FALSE(Engine::AnalyticsSdk::Get().IsInitialized());
    // The settings object is recognised by its name. Calling Init again on the same manager then
    // succeeds, so a failed first attempt does not block a later one.
    Make(Engine::AnalyticsSdk::SettingsObjectName);
    SDKManagerAnalytics::Instance().Init();
    EXPECT_TRUE(Engine::AnalyticsSdk::Get().IsInitialized());
}

TEST_F(SDKManagerTest, StageEventsCarryTheFormattedPhaseAndAScoreFromZeroOn) {
    SDKManagerAnalytics& a = SDKManagerAnalytics::Instance();
    // The -1 stands for no score and leaves the row's score empty, while 0 and above are stored.
    a.SendProgressionEventStageStart(7, -1, "Level {0}");
    a.SendProgressionEventStageClear(7, -1, "Level {0}");
    a.SendProgressionEventStageFail(7, 0, "Level {0}");
    a.SendProgressionEventStageFail(12, 3, "Level {0}");
    std::vector<Engine::ProgressionEventRow> rows = Engine::ReadProgressionEvents();
    ASSERT_EQ(4u, rows.size());
    EXPECT_EQ("Start", rows[0].status);
    EXPECT_EQ(std::vector<std::string>{"Level 7"}, rows[0].phases);
    EXPECT_FALSE(rows[0].score);
    EXPECT_EQ("Complete", rows[1].status);
    // A missing score would read as -1 here, so value_or keeps it apart from a real 0.
    EXPECT_EQ(0, rows[2].score.value_or(-1)) << "a score of 0 is sent as a score";
    EXPECT_EQ(3, rows[3].score.value_or(-1));
    EXPECT_FALSE(rows[3].time.empty());
    EXPECT_TRUE(log.Contains("+++ ProgressionEvent status:Start phase:Level 7"));
    EXPECT_TRUE(log.Contains("+++ ProgressionEvent status:Fail phase:Level 7 score:0"));
}

// Four calls leave two rows. Four phases give an error and no row; an empty list gives neither a
// row nor an error. The final count of two info lines shows that the refused calls are not logged
// as sent.
TEST_F(SDKManagerTest, OneToThreePhaseStringsAreSentMoreIsAnErrorNoneIsNothing) {
    SDKManagerAnalytics& a = SDKManagerAnalytics::Instance();
    a.SendProgressionEventWithoutScore(ProgressionStatus::Start, {"w1", "Level 2", "try 3"});
    a.SendProgressionEventWithScore(ProgressionStatus::Fail, 5, {"w1", "Level 2"});
    a.SendProgressionEventWithoutScore(ProgressionStatus::Start, {"a", "b", "c", "d"});
    a.SendProgressionEventWithScore(ProgressionStatus::Start, 1, {});
    EXPECT_EQ(2u, Engine::ReadProgressionEvents().size());
    EXPECT_TRUE(log.Contains("+++ ProgressionEvent status:Start phase:w1 Level 2 try 3"));
    EXPECT_TRUE(log.Contains("+++ ProgressionEvent status:Fail phase:w1 Level 2 score:5"));
    EXPECT_EQ(1u, log.Count(Engine::LogLevel::Error, "LocalAnalyticsのProgressionEventの送信数値は3つまで"));
    EXPECT_EQ(2u, log.Count(Engine::LogLevel::Info, "+++ "));
}

TEST_F(SDKManagerTest, AppActivationAtInitAndOnEveryResume) {
    SDKManagerSocial::Instance().Init();
    EXPECT_TRUE(Engine::SocialSdk::Get().IsInitialized());
    EXPECT_EQ(1u, Engine::ReadAppActivations().size());
    // Init has already logged one row, so round i begins with 1 + i rows and ends with 2 + i.
    // After three rounds there are four.
    for (int i = 0; i < 3; ++i) {
        scene.BroadcastApplicationPause(true);
        EXPECT_EQ(1u + i, Engine::ReadAppActivations().size()) << "a pause logs none";
        scene.BroadcastApplicationPause(false);
        EXPECT_EQ(2u + i, Engine::ReadAppActivations().size()) << "a resume logs one";
    }
}

// Every {0} in the pattern is replaced, not just the first one, and a pattern without a
// placeholder comes back unchanged with the argument ignored.
TEST(FormatWithTest, ReplacesTheFirstArgument) {
    EXPECT_EQ("Level 7", CommonSDK::FormatWith("Level {0}", 7));
    EXPECT_EQ("7-7", CommonSDK::FormatWith("{0}-{0}", 7));
    EXPECT_EQ("Level", CommonSDK::FormatWith("Level", 7));
}

}  // namespace
}  // namespace Fennel::Test
