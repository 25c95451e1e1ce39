#pragma once
// Rewarded videos, interstitials and a banner through the ad SDK. Nothing in the
// game creates or calls it. Init starts the three ad units, loads an
// interstitial and a bottom banner (shown once loaded), and follows the
// rewarded video's availability. When a rewarded video closes, cbRewardAd (if a
// caller stored one) hears whether its reward was granted. No ad is reloaded
// after an interstitial has been shown.

#include "sdk/SDKManagerBase.h"

#include "engine/sdk/AdSdk.h"

#include <functional>

namespace CommonSDK {

class SDKManagerAds : public SDKManagerBase<SDKManagerAds> {
public:
    static constexpr const char* ClassName = "SDKManagerAds";

    std::function<void(bool)> cbRewardAd;  // whether the closed video's reward was granted
    bool isRewardAdSucceeded = false;      // the current video has reported its reward

    bool isRewardedVideoAvailability() const { return rewardedVideoAvailability_; }
    bool isInterstitialVideoLoded() const { return interstitialVideoLoded_; }

    void Init() override;
    void onApplicationPause(bool pauseStatus) override;
    void ShowReward();
    void ShowInterstitial();

    void RewardedVideoAdOpenedEvent() {}
    void RewardedVideoAdClickedEvent(const Engine::AdPlacement&) {}
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAvailabilityChangedEvent(bool available) { rewardedVideoAvailability_ = available; }
    void RewardedVideoAdStartedEvent() {}
    void RewardedVideoAdEndedEvent() {}
    void RewardedVideoAdRewardedEvent(const Engine::AdPlacement&) { isRewardAdSucceeded = true; }
    void RewardedVideoAdShowFailedEvent(const Engine::AdError&) {}
    void InterstitialAdReadyEvent() { interstitialVideoLoded_ = true; }
    void InterstitialAdLoadFailedEvent(const Engine::AdError&) {}
    void InterstitialAdShowSucceededEvent() {}
    void InterstitialAdShowFailedEvent(const Engine::AdError&) {}
    void InterstitialAdClickedEvent() {}
    void InterstitialAdOpenedEvent() {}
    void InterstitialAdClosedEvent() {}
    void BannerAdLoadedEvent();
    void BannerAdLoadFailedEvent(const Engine::AdError&) {}
    void BannerAdClickedEvent() {}
    void BannerAdScreenPresentedEvent() {}
    void BannerAdScreenDismissedEvent() {}
    void BannerAdLeftApplicationEvent() {}

protected:
    // The SDK outlives the manager's object: let go of its events.
    void OnDestroy() override;

private:
    void Subscribe(bool add);

    bool rewardedVideoAvailability_ = false;
    bool interstitialVideoLoded_ = false;
};

}  // namespace CommonSDK
