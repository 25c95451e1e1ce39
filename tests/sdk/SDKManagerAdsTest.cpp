/*
 * Drives the ad manager against the engine's ad SDK, whose loading and playing times are taken
 * from sdk.network, and checks both the manager's flags and the SDK's own state. A test starts the
 * manager, runs enough frames for an ad to load or finish, and then looks at the result. When a
 * rewarded video closes, the outcome reaches a callback that appends it to a list in the fixture.
 * The application key can come from an environment variable, so the fixture clears that variable
 * before and after each test.
 */
#include "sdk/SDKIDDefine.h"
#include "sdk/SDKManagerAds.h"

#include "engine/sdk/AdSdk.h"

#include "tests/support/SceneFixture.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace Fennel::Test {
namespace {

using CommonSDK::SDKManagerAds;
using Engine::AdSdk;
using Engine::AdUnit;

constexpr uint64_t kFps = 60;

class SDKManagerAdsTest : public SceneFixture {
protected:
    SDKManagerAdsTest() {
        unsetenv(CommonSDK::SDKIDDefine::AdsAppKeyVariable);
        AdSdk::Get().Reset();
    }
    // The environment belongs to the whole process, so a key set by one test would otherwise still
    // be there for the next.
    ~SDKManagerAdsTest() override { unsetenv(CommonSDK::SDKIDDefine::AdsAppKeyVariable); }

    SDKManagerAds& Started() {
        SDKManagerAds& ads = SDKManagerAds::Instance();
        ads.Init();
        ads.cbRewardAd = [this](bool granted) { rewards.push_back(granted); };
        return ads;
    }
    // Rounds up and adds one frame, so that something due exactly after s seconds has happened
    // despite rounding in the summed frame times. Half a second becomes 31 frames.
    void Seconds(float s) { Frames(static_cast<uint64_t>(std::ceil(s * kFps)) + 1); }

    AdSdk& sdk = AdSdk::Get();
    std::vector<bool> rewards;
};

TEST_F(SDKManagerAdsTest, InitStartsEachAdUnitWithTheKeyThenLoadsAnInterstitialAndABanner) {
    SDKManagerAds& ads = Started();
    EXPECT_EQ((std::vector<AdUnit>{AdUnit::RewardedVideo, AdUnit::Interstitial, AdUnit::Banner}),
              sdk.InitializedUnits());
    EXPECT_EQ(4, sdk.InitCalls()) << "three units, then the key alone";
    EXPECT_TRUE(sdk.KeyAccepted());
    EXPECT_TRUE(sdk.Paused()) << "Init tells the SDK the application is paused";
    EXPECT_FALSE(ads.isRewardedVideoAvailability());
    EXPECT_FALSE(ads.isInterstitialVideoLoded());

    Seconds(sdk.network.loadSeconds);
    EXPECT_TRUE(ads.isRewardedVideoAvailability());
    EXPECT_TRUE(ads.isInterstitialVideoLoded());
    EXPECT_TRUE(sdk.IsBannerShown()) << "a loaded banner is displayed";

    scene.BroadcastApplicationPause(false);
    EXPECT_FALSE(sdk.Paused()) << "pause and resume are forwarded";
    // The application key must not turn up in any log entry, whatever its level.
    for (const Engine::LogEntry& e : log.Entries())
        EXPECT_EQ(std::string::npos, e.text.find("3c7e51d2"));
}

TEST_F(SDKManagerAdsTest, ARewardIsReportedOnlyForAVideoThatWasRewarded) {
    SDKManagerAds& ads = Started();
    ads.ShowReward();
    EXPECT_EQ(AdSdk::Showing::Nothing, sdk.ShowingAd()) << "nothing ready yet: nothing happens";
    Seconds(sdk.network.loadSeconds);

    ads.ShowReward();
    EXPECT_EQ(AdSdk::Showing::RewardedVideo, sdk.ShowingAd());
    EXPECT_FALSE(ads.isRewardedVideoAvailability()) << "the video on screen is no longer available";
    Seconds(sdk.network.videoSeconds);
    EXPECT_EQ(AdSdk::Showing::Nothing, sdk.ShowingAd());
    EXPECT_EQ((std::vector<bool>{true}), rewards);

    // The next video needs its own loading time after the previous one has closed.
    Seconds(sdk.network.loadSeconds);
    ads.ShowReward();
    Frames(10);
    sdk.CloseShowingAd();  // skipped: closed without the rewarded event
    // No frame runs between closing and this check, so the callback has to fire during the close
    // itself. The false also shows that the reward of the first video is not carried over to the
    // second.
    EXPECT_EQ((std::vector<bool>{true, false}), rewards);

    Seconds(sdk.network.loadSeconds);
    ads.ShowReward();
    Seconds(sdk.network.videoSeconds);
    EXPECT_EQ((std::vector<bool>{true, false, true}), rewards);
    EXPECT_FALSE(ads.isRewardAdSucceeded) << "cleared when the video closes";
}

TEST_F(SDKManagerAdsTest, AnInterstitialIsShownOnceAndNotReloaded) {
    SDKManagerAds& ads = Started();
    int closed = 0;
    // The delegate binds a member function to an object, so the count is kept through a small
    // local struct.
    struct Counter {
        int* n;
        void Closed() { ++*n; }
    } counter{&closed};
    sdk.interstitialAdClosed.Add(Engine::Delegate<void()>::Bind<&Counter::Closed>(&counter));
    Seconds(sdk.network.loadSeconds);
    ads.ShowInterstitial();
    EXPECT_EQ(AdSdk::Showing::Interstitial, sdk.ShowingAd());
    Seconds(sdk.network.interstitialSeconds);
    EXPECT_EQ(1, closed);
    EXPECT_TRUE(ads.isInterstitialVideoLoded()) << "the flag stays; nothing reloads";
    ads.ShowInterstitial();
    Seconds(sdk.network.interstitialSeconds);
    EXPECT_EQ(1, closed) << "the SDK has nothing loaded to show";
    // The SDK's event holds a pointer to the local counter, so the listener has to go before the
    // test returns. Remove is given a delegate built from the same function and object as the one
    // added.
    sdk.interstitialAdClosed.Remove(Engine::Delegate<void()>::Bind<&Counter::Closed>(&counter));
}

TEST_F(SDKManagerAdsTest, TheKeyComesFromTheEnvironmentAndABadOneIsRefusedWithoutShowingIt) {
    EXPECT_EQ("3c7e51d2", CommonSDK::SDKIDDefine::ADS_APP_KEY());
    setenv(CommonSDK::SDKIDDefine::AdsAppKeyVariable, "0badc0de", 1);
    EXPECT_EQ("0badc0de", CommonSDK::SDKIDDefine::ADS_APP_KEY());
    setenv(CommonSDK::SDKIDDefine::AdsAppKeyVariable, "", 1);
    EXPECT_EQ("3c7e51d2", CommonSDK::SDKIDDefine::ADS_APP_KEY()) << "empty counts as unset";

    // The variable must be set before the manager starts, since Init passes the key on. The error
    // is expected four times, matching the four init calls of a normal start.
    setenv(CommonSDK::SDKIDDefine::AdsAppKeyVariable, "NOT-A-KEY", 1);
    SDKManagerAds& ads = Started();
    EXPECT_FALSE(sdk.KeyAccepted());
    EXPECT_TRUE(sdk.InitializedUnits().empty());
    EXPECT_EQ(4u, log.Count(Engine::LogLevel::Error, "application key is not valid"));
    EXPECT_FALSE(log.Contains("NOT-A-KEY"));
    Seconds(sdk.network.loadSeconds);
    EXPECT_FALSE(ads.isRewardedVideoAvailability());
    EXPECT_FALSE(sdk.IsBannerShown());
}

TEST_F(SDKManagerAdsTest, ADestroyedManagerNoLongerListens) {
    Started();
    // One listener after Init gives the later zero its meaning: the manager had subscribed and has
    // withdrawn.
    EXPECT_EQ(1u, sdk.rewardedVideoAdClosed.Count());
    Engine::Destroy(SDKManagerAds::Instance().Object());
    Frames(1);
    EXPECT_EQ(0u, sdk.rewardedVideoAdClosed.Count());
    EXPECT_EQ(0u, sdk.bannerAdLoaded.Count());
}

}  // namespace
}  // namespace Fennel::Test
