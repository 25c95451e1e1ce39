#pragma once
// The platform's ad-mediation SDK. This local back end simulates an ad network
// on the desktop: after an initialisation with a valid application key it
// "loads" each ad unit after a short delay, shows rewarded videos and
// interstitials as a placeholder screen over the game that closes by itself
// after a few seconds (a rewarded video grants its reward only when watched to
// the end: its Skip button closes it without), and shows a banner strip.
// Everything is reported through the events below, on the main thread, from
// the frame update of a helper object it keeps in the active scene. The
// application key is checked, never logged or shown.

#include "engine/util/Signal.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

enum class AdUnit : int32_t { RewardedVideo, Interstitial, Banner };
enum class BannerPosition : int32_t { Top, Bottom };

struct AdPlacement {
    std::string placementName = "DefaultRewardedVideo";
    std::string rewardName = "Virtual Item";
    int32_t rewardAmount = 1;
};

struct AdError {
    int32_t code = 0;
    std::string description;
};

// A signal of the ad back end (see Signal.h for who is called and when).
template <class... Args>
using AdEvent = Signal<Args...>;

class AdSdk {
public:
    // How the simulated network behaves.
    struct Network {
        float loadSeconds = 1.5f;          // from a load request to an ad being ready
        float videoSeconds = 5.0f;         // a rewarded video, watched to the end
        float interstitialSeconds = 3.0f;  // an interstitial until it closes by itself
        bool fill = true;                  // false: every load fails (no ad to fill)
    };

    static AdSdk& Get();

    Network network;

    // Initialises the SDK for `units` (none given: the key only).
    void Init(const std::string& appKey, const std::vector<AdUnit>& units = {});
    void OnApplicationPause(bool paused) { paused_ = paused; }

    bool IsRewardedVideoAvailable() const { return rewardedReady_; }
    void ShowRewardedVideo(const std::string& placementName = "");
    void LoadInterstitial();
    bool IsInterstitialReady() const { return interstitialReady_; }
    void ShowInterstitial(const std::string& placementName = "");
    void LoadBanner(BannerPosition position);
    void DisplayBanner();
    void HideBanner();
    void DestroyBanner();

    AdEvent<> rewardedVideoAdOpened;
    AdEvent<const AdPlacement&> rewardedVideoAdClicked;
    AdEvent<> rewardedVideoAdClosed;
    AdEvent<bool> rewardedVideoAvailabilityChanged;
    AdEvent<> rewardedVideoAdStarted;
    AdEvent<> rewardedVideoAdEnded;
    AdEvent<const AdPlacement&> rewardedVideoAdRewarded;
    AdEvent<const AdError&> rewardedVideoAdShowFailed;
    AdEvent<> interstitialAdReady;
    AdEvent<const AdError&> interstitialAdLoadFailed;
    AdEvent<> interstitialAdShowSucceeded;
    AdEvent<const AdError&> interstitialAdShowFailed;
    AdEvent<> interstitialAdClicked;
    AdEvent<> interstitialAdOpened;
    AdEvent<> interstitialAdClosed;
    AdEvent<> bannerAdLoaded;
    AdEvent<const AdError&> bannerAdLoadFailed;
    AdEvent<> bannerAdClicked;
    AdEvent<> bannerAdScreenPresented;
    AdEvent<> bannerAdScreenDismissed;
    AdEvent<> bannerAdLeftApplication;

    // ---- the simulation, for the placeholder screen, tools and tests ----
    enum class Showing { Nothing, RewardedVideo, Interstitial };
    // Runs the network's clock (the helper object calls it every frame).
    void Advance(float seconds);
    Showing ShowingAd() const { return showing_; }
    // Seconds until the ad on screen closes by itself.
    float ShowingSecondsLeft() const { return showLeft_; }
    // The placeholder's Skip / Close button: closes at once, a video without its reward.
    void CloseShowingAd();
    bool IsBannerShown() const { return bannerShown_; }
    // The units initialised, one entry per unit and call, in order.
    const std::vector<AdUnit>& InitializedUnits() const { return units_; }
    int InitCalls() const { return initCalls_; }
    bool KeyAccepted() const { return keyAccepted_; }
    bool Paused() const { return paused_; }
    // Back to a fresh SDK; listeners are kept.
    void Reset();

    // 8 lowercase hexadecimal characters.
    static bool IsValidAppKey(const std::string& key);

private:
    struct Pending {
        AdUnit unit;
        float secondsLeft;
    };
    void Schedule(AdUnit unit);
    void Loaded(AdUnit unit);
    void FinishShowing(bool watchedToEnd);
    void EnsureHelper();
    bool UnitReady(AdUnit unit) const;

    std::vector<AdUnit> units_;
    std::vector<Pending> pending_;
    int initCalls_ = 0;
    bool keyAccepted_ = false;
    bool paused_ = false;
    bool rewardedReady_ = false;
    bool interstitialReady_ = false;
    bool bannerLoaded_ = false;
    bool bannerShown_ = false;
    BannerPosition bannerPosition_ = BannerPosition::Bottom;
    Showing showing_ = Showing::Nothing;
    float showLeft_ = 0.0f;
    AdPlacement placement_;
};

}  // namespace Engine
