/*
 * Connects the game to the ad SDK's single shared object and keeps two flags of what can be shown.
 * Init seeds the rewarded flag, subscribes, then asks for the interstitial and the banner; from
 * there the SDK's events drive the rest. The show methods check their flag first and do nothing
 * when it is false, without telling the caller. The reward travels through isRewardAdSucceeded,
 * set by the rewarded event and handed on by the closed event.
 */
#include "sdk/SDKManagerAds.h"

#include "sdk/SDKIDDefine.h"

namespace CommonSDK {
namespace {

// Adding and removing build the listener from the same method and object, so the removal names
// exactly what was added. Args are deduced from the event.
template <auto Method, class... Args>
void Hook(Engine::AdEvent<Args...>& event, SDKManagerAds* self, bool add) {
    auto listener = Engine::Delegate<void(Args...)>::template Bind<Method>(self);
    if (add) {
        event.Add(listener);
    } else {
        event.Remove(listener);
    }
}

}  // namespace

void SDKManagerAds::Init() {
    Engine::AdSdk& sdk = Engine::AdSdk::Get();
    onApplicationPause(true);
    const std::string key = SDKIDDefine::ADS_APP_KEY();
    sdk.Init(key, {Engine::AdUnit::RewardedVideo});
    sdk.Init(key, {Engine::AdUnit::Interstitial});
    sdk.Init(key, {Engine::AdUnit::Banner});
    sdk.Init(key);
    // Asks for the starting value directly; after Subscribe the availability event keeps it
    // current.
    rewardedVideoAvailability_ = sdk.IsRewardedVideoAvailable();
    // Comes before the two loads, so that their ready and loaded events find a listener.
    Subscribe(true);
    sdk.LoadInterstitial();
    sdk.LoadBanner(Engine::BannerPosition::Bottom);
}

void SDKManagerAds::onApplicationPause(bool pauseStatus) {
    Engine::AdSdk::Get().OnApplicationPause(pauseStatus);
}

void SDKManagerAds::ShowReward() {
    if (rewardedVideoAvailability_) Engine::AdSdk::Get().ShowRewardedVideo();
}

void SDKManagerAds::ShowInterstitial() {
    if (interstitialVideoLoded_) Engine::AdSdk::Get().ShowInterstitial();
}

void SDKManagerAds::RewardedVideoAdClosedEvent() {
    // Passes true only if the rewarded event came before this one; clearing the flag afterwards
    // keeps the next video from inheriting the reward.
    if (cbRewardAd) cbRewardAd(isRewardAdSucceeded);
    isRewardAdSucceeded = false;
}

void SDKManagerAds::BannerAdLoadedEvent() {
    Engine::AdSdk::Get().DisplayBanner();
}

void SDKManagerAds::OnDestroy() {
    Subscribe(false);
}

// One list serves both directions, so an event added here is also released in OnDestroy.
void SDKManagerAds::Subscribe(bool add) {
    Engine::AdSdk& s = Engine::AdSdk::Get();
    using M = SDKManagerAds;
    Hook<&M::RewardedVideoAdOpenedEvent>(s.rewardedVideoAdOpened, this, add);
    Hook<&M::RewardedVideoAdClickedEvent>(s.rewardedVideoAdClicked, this, add);
    Hook<&M::RewardedVideoAdClosedEvent>(s.rewardedVideoAdClosed, this, add);
    Hook<&M::RewardedVideoAvailabilityChangedEvent>(s.rewardedVideoAvailabilityChanged, this, add);
    Hook<&M::RewardedVideoAdStartedEvent>(s.rewardedVideoAdStarted, this, add);
    Hook<&M::RewardedVideoAdEndedEvent>(s.rewardedVideoAdEnded, this, add);
    Hook<&M::RewardedVideoAdRewardedEvent>(s.rewardedVideoAdRewarded, this, add);
    Hook<&M::RewardedVideoAdShowFailedEvent>(s.rewardedVideoAdShowFailed, this, add);
    Hook<&M::InterstitialAdReadyEvent>(s.interstitialAdReady, this, add);
    Hook<&M::InterstitialAdLoadFailedEvent>(s.interstitialAdLoadFailed, this, add);
    Hook<&M::InterstitialAdShowSucceededEvent>(s.interstitialAdShowSucceeded, this, add);
    Hook<&M::InterstitialAdShowFailedEvent>(s.interstitialAdShowFailed, this, add);
    Hook<&M::InterstitialAdClickedEvent>(s.interstitialAdClicked, this, add);
    Hook<&M::InterstitialAdOpenedEvent>(s.interstitialAdOpened, this, add);
    Hook<&M::InterstitialAdClosedEvent>(s.interstitialAdClosed, this, add);
    Hook<&M::BannerAdLoadedEvent>(s.bannerAdLoaded, this, add);
    Hook<&M::BannerAdLoadFailedEvent>(s.bannerAdLoadFailed, this, add);
    Hook<&M::BannerAdClickedEvent>(s.bannerAdClicked, this, add);
    Hook<&M::BannerAdScreenPresentedEvent>(s.bannerAdScreenPresented, this, add);
    Hook<&M::BannerAdScreenDismissedEvent>(s.bannerAdScreenDismissed, this, add);
    Hook<&M::BannerAdLeftApplicationEvent>(s.bannerAdLeftApplication, this, add);
}

}  // namespace CommonSDK
