/*
 * Keeps the state of one simulated ad network and turns elapsed time into its events. A load
 * request becomes an entry in pending_, which Advance counts down and passes to Loaded; that sets
 * a ready flag, which the matching show call tests. An ad on screen ends in FinishShowing, through
 * either its timer or the close button. A helper component in the active scene calls Advance from
 * its frame update, then copies the resulting state into the placeholder canvases. Init must
 * accept a key and list the unit before an interstitial or banner can load.
 */
#include "engine/sdk/AdSdk.h"

#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"

#include <cmath>
#include <string>

namespace Engine {
namespace {

// The ad screen sorts above the banner, so it covers a strip shown at the same time.
constexpr int kScreenOrder = 5000;  // over every game canvas
constexpr int kBannerOrder = 4900;
const AdError kNoAdToShow{509, "No ads to show"};
const AdError kNoFill{510, "No fill"};
const AdError kNotInitialised{508, "The ad unit is not initialised"};

UiRect& Child(SceneObject& parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 position,
              Vec2 size) {
    SceneObject& o = parent.GetScene().CreateObject(name, &parent.GetTransform());
    auto& r = o.AddComponent<UiRect>();
    r.SetAnchors(anchorMin, anchorMax);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(position);
    return r;
}

UiText& Label(UiRect& rect, const std::string& text, float size, Rgba colour) {
    auto& t = rect.Object().AddComponent<UiText>();
    t.text = text;
    t.fontSize = size;
    t.colour = colour;
    t.alignment = TextAlignment::MiddleCentre;
    return t;
}

// The canvas has no parent, so DestroyAll must destroy it separately from the helper's own object.
SceneObject& OverlayCanvas(Scene& scene, const char* name, int order) {
    SceneObject& o = scene.CreateObject(name);
    o.AddComponent<CanvasScaler>().referenceResolution = Vec2(720.0f, 1280.0f);
    o.AddComponent<Canvas>().sortingOrder = order;
    return o;
}

// Runs the network's clock and shows its placeholder screen and banner.
class AdNetworkHelper : public Component {
public:
    AdNetworkHelper() { ReceiveFrameCallbacks(kUpdate); }

    // EnsureHelper calls this once, right after adding the component. Texts that depend on the ad
    // stay empty here and both canvases start inactive, because Refresh fills and shows them from
    // the SDK's state.
    void Build(Scene& scene) {
        SceneObject& screen = OverlayCanvas(scene, "LocalAdScreen", kScreenOrder);
        auto& backdrop = Child(screen, "Backdrop", Vec2(0.0f), Vec2(1.0f), Vec2(0.0f), Vec2(0.0f));
        backdrop.Object().AddComponent<UiImage>().colour = Rgba{0.08f, 0.09f, 0.13f, 0.97f};
        title_ = &Label(Child(screen, "Title", Vec2(0.5f), Vec2(0.5f), Vec2(0, 160), Vec2(640, 90)), "", 52,
                        Rgba{1, 1, 1, 1});
        Label(Child(screen, "Note", Vec2(0.5f), Vec2(0.5f), Vec2(0, 80), Vec2(640, 60)),
              "Local test ad network", 28, Rgba{0.7f, 0.74f, 0.82f, 1});
        countdown_ = &Label(Child(screen, "Countdown", Vec2(0.5f), Vec2(0.5f), Vec2(0, -20), Vec2(640, 70)),
                            "", 36, Rgba{1.0f, 0.85f, 0.35f, 1});
        UiRect& close = Child(screen, "Close", Vec2(0.5f), Vec2(0.5f), Vec2(0, -160), Vec2(300, 96));
        auto& closeImage = close.Object().AddComponent<UiImage>();
        closeImage.sprite = {"Button", 0};
        closeImage.type = ImageType::Sliced;
        closeImage.colour = Rgba{0.35f, 0.4f, 0.5f, 1};
        close.Object().AddComponent<UiButton>().AddListener(
            Delegate<void()>::Bind<&AdNetworkHelper::OnClose>(this));
        closeLabel_ = &Label(Child(close.Object(), "Label", Vec2(0.0f), Vec2(1.0f), Vec2(0.0f), Vec2(0.0f)),
                             "", 40, Rgba{1, 1, 1, 1});
        screen_ = &screen;
        screen.SetActive(false);

        SceneObject& banner = OverlayCanvas(scene, "LocalAdBanner", kBannerOrder);
        bannerStrip_ = &Child(banner, "Strip", Vec2(0.0f, 0.0f), Vec2(1.0f, 0.0f), Vec2(0, 50), Vec2(0, 100));
        bannerStrip_->Object().AddComponent<UiImage>().colour = Rgba{0.16f, 0.18f, 0.24f, 0.95f};
        bannerStrip_->Object().AddComponent<UiButton>().AddListener(
            Delegate<void()>::Bind<&AdNetworkHelper::OnBannerClick>(this));
        Label(Child(bannerStrip_->Object(), "Label", Vec2(0.0f), Vec2(1.0f), Vec2(0.0f), Vec2(0.0f)),
              "Test banner ad", 32, Rgba{0.85f, 0.88f, 0.95f, 1});
        banner_ = &banner;
        banner.SetActive(false);
    }

    // Takes the helper and its two canvases away.
    void DestroyAll() {
        if (screen_) Destroy(*screen_);
        if (banner_) Destroy(*banner_);
        Destroy(Object());
    }

protected:
    // Unscaled time keeps loads and countdowns running while the game's scaled time is slowed or
    // stopped. Advance comes first, so that Refresh draws the state after this frame's loads and
    // closings.
    void Update() override {
        AdSdk& sdk = AdSdk::Get();
        sdk.Advance(Time::UnscaledDelta());
        Refresh(sdk);
    }

private:
    void Refresh(const AdSdk& sdk) {
        const bool video = sdk.ShowingAd() == AdSdk::Showing::RewardedVideo;
        if (screen_) screen_->SetActive(sdk.ShowingAd() != AdSdk::Showing::Nothing);
        if (title_) title_->text = video ? "Rewarded video" : "Interstitial ad";
        if (countdown_) {
            // Rounding up turns 4.2 seconds left into "5 s", and the last second reads 1 rather
            // than 0.
            const int seconds = static_cast<int>(std::ceil(sdk.ShowingSecondsLeft()));
            countdown_->text = (video ? "Reward in " : "Closes in ") + std::to_string(seconds) + " s";
        }
        if (closeLabel_) closeLabel_->text = video ? "Skip" : "Close";
        if (banner_) banner_->SetActive(sdk.IsBannerShown());
    }
    // Changes only the SDK's state; the screen is hidden by a later Refresh.
    void OnClose() { AdSdk::Get().CloseShowingAd(); }
    void OnBannerClick() { AdSdk::Get().bannerAdClicked.Raise(); }

    // Empty until Build has run, so Refresh and DestroyAll test the references they use.
    Ref<SceneObject> screen_, banner_;
    Ref<UiText> title_, countdown_, closeLabel_;
    Ref<UiRect> bannerStrip_;
};

// The one reference shared by EnsureHelper and Reset, created empty on first use.
Ref<AdNetworkHelper>& Helper() {
    static Ref<AdNetworkHelper> helper;
    return helper;
}

}  // namespace

AdSdk& AdSdk::Get() {
    static AdSdk sdk;
    return sdk;
}

bool AdSdk::IsValidAppKey(const std::string& key) {
    // all_of is true for an empty range, so this length test is what rejects an empty key.
    if (key.size() != 8) return false;
    return std::all_of(key.begin(), key.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Does nothing while a helper exists. Without an active scene it returns with none built, and
// later calls from Schedule or the show methods try again.
void AdSdk::EnsureHelper() {
    if (Helper()) return;
    Scene* scene = Scene::Active();
    if (scene == nullptr) return;
    auto& helper = scene->CreateObject("LocalAdNetwork").AddComponent<AdNetworkHelper>();
    helper.Build(*scene);
    Helper() = &helper;
}

// An invalid key changes nothing but the call count. Further accepted calls append their units to
// those already listed.
void AdSdk::Init(const std::string& appKey, const std::vector<AdUnit>& units) {
    ++initCalls_;
    if (!IsValidAppKey(appKey)) {
        Log::Error("LocalAds: the application key is not valid; no ad unit starts");
        return;
    }
    keyAccepted_ = true;
    EnsureHelper();
    for (AdUnit unit : units) {
        units_.push_back(unit);
        // Only rewarded videos load unasked; interstitials and banners wait for their load calls.
        if (unit == AdUnit::RewardedVideo) Schedule(unit);
    }
}

// Tells whether the unit was initialised under an accepted key, not whether an ad is loaded.
bool AdSdk::UnitReady(AdUnit unit) const {
    return keyAccepted_ && std::find(units_.begin(), units_.end(), unit) != units_.end();
}

// Keeps at most one pending load per unit, and a repeated request does not restart the timer: with
// a 1.5 second load, asking again after 1 second still leaves 0.5.
void AdSdk::Schedule(AdUnit unit) {
    for (const Pending& p : pending_) {
        if (p.unit == unit) return;
    }
    if (unit == AdUnit::RewardedVideo && rewardedReady_) return;
    EnsureHelper();
    pending_.push_back({unit, network.loadSeconds});
}

void AdSdk::Loaded(AdUnit unit) {
    switch (unit) {
        case AdUnit::RewardedVideo:
            // Without fill a rewarded video raises no event, unlike the other two units, and stays
            // unavailable.
            if (!network.fill || rewardedReady_) return;
            rewardedReady_ = true;
            rewardedVideoAvailabilityChanged.Raise(true);
            return;
        case AdUnit::Interstitial:
            if (!network.fill) {
                interstitialAdLoadFailed.Raise(kNoFill);
                return;
            }
            // Set before the event, so a listener can show the interstitial from within its
            // handler.
            interstitialReady_ = true;
            interstitialAdReady.Raise();
            return;
        case AdUnit::Banner:
            if (!network.fill) {
                bannerAdLoadFailed.Raise(kNoFill);
                return;
            }
            bannerLoaded_ = true;
            bannerAdLoaded.Raise();
            return;
    }
}

void AdSdk::Advance(float seconds) {
    // Loads that finish may schedule others: walk a copy.
    std::vector<AdUnit> due;
    for (Pending& p : pending_) {
        p.secondsLeft -= seconds;
        if (p.secondsLeft <= 0.0f) due.push_back(p.unit);
    }
    // Finished entries must go before Loaded raises events; otherwise a listener's new request for
    // the same unit would find the old entry in Schedule and be dropped.
    std::erase_if(pending_, [](const Pending& p) { return p.secondsLeft <= 0.0f; });
    for (AdUnit unit : due)
        Loaded(unit);
    if (showing_ != Showing::Nothing) {
        showLeft_ -= seconds;
        if (showLeft_ <= 0.0f) FinishShowing(true);
    }
}

void AdSdk::ShowRewardedVideo(const std::string& placementName) {
    if (showing_ != Showing::Nothing || !rewardedReady_) {
        rewardedVideoAdShowFailed.Raise(kNoAdToShow);
        return;
    }
    EnsureHelper();
    // Starts from the defaults, so a name from an earlier video does not carry over when this call
    // passes none.
    placement_ = AdPlacement{};
    if (!placementName.empty()) placement_.placementName = placementName;
    rewardedReady_ = false;
    rewardedVideoAvailabilityChanged.Raise(false);
    showing_ = Showing::RewardedVideo;
    showLeft_ = network.videoSeconds;
    rewardedVideoAdOpened.Raise();
    rewardedVideoAdStarted.Raise();
}

void AdSdk::LoadInterstitial() {
    if (!UnitReady(AdUnit::Interstitial)) {
        interstitialAdLoadFailed.Raise(kNotInitialised);
        return;
    }
    // If an interstitial is already waiting, the call does nothing and the ready event is not
    // raised again.
    if (!interstitialReady_) Schedule(AdUnit::Interstitial);
}

void AdSdk::ShowInterstitial(const std::string&) {
    if (showing_ != Showing::Nothing || !interstitialReady_) {
        interstitialAdShowFailed.Raise(kNoAdToShow);
        return;
    }
    EnsureHelper();
    // The ad is used up here and no reload is scheduled, so the next one needs another
    // LoadInterstitial.
    interstitialReady_ = false;
    showing_ = Showing::Interstitial;
    showLeft_ = network.interstitialSeconds;
    interstitialAdOpened.Raise();
    interstitialAdShowSucceeded.Raise();
}

void AdSdk::CloseShowingAd() {
    if (showing_ != Showing::Nothing) FinishShowing(false);
}

// State is cleared before any event is raised, so listeners see no ad showing and may open
// another. A video watched to the end raises ended, rewarded and closed, in that order; a skipped
// one raises only closed.
void AdSdk::FinishShowing(bool watchedToEnd) {
    const Showing was = showing_;
    showing_ = Showing::Nothing;
    showLeft_ = 0.0f;
    if (was == Showing::RewardedVideo) {
        if (watchedToEnd) {
            rewardedVideoAdEnded.Raise();
            rewardedVideoAdRewarded.Raise(placement_);
        }
        rewardedVideoAdClosed.Raise();
        // Queues the next video, since showing this one cleared rewardedReady_.
        Schedule(AdUnit::RewardedVideo);
    } else if (was == Showing::Interstitial) {
        interstitialAdClosed.Raise();
    }
}

// Loading does not show the strip; DisplayBanner does, once the load has finished.
void AdSdk::LoadBanner(BannerPosition position) {
    bannerPosition_ = position;
    if (!UnitReady(AdUnit::Banner)) {
        bannerAdLoadFailed.Raise(kNotInitialised);
        return;
    }
    if (!bannerLoaded_) Schedule(AdUnit::Banner);
}

void AdSdk::DisplayBanner() {
    // A call before the banner has loaded is not remembered and must be repeated afterwards.
    if (bannerLoaded_) bannerShown_ = true;
}

void AdSdk::HideBanner() {
    // The banner stays loaded, so DisplayBanner can bring it back without a new load, which is not
    // so after DestroyBanner.
    bannerShown_ = false;
}

void AdSdk::DestroyBanner() {
    bannerLoaded_ = bannerShown_ = false;
}

void AdSdk::Reset() {
    units_.clear();
    pending_.clear();
    initCalls_ = 0;
    keyAccepted_ = paused_ = rewardedReady_ = interstitialReady_ = bannerLoaded_ = bannerShown_ = false;
    bannerPosition_ = BannerPosition::Bottom;
    showing_ = Showing::Nothing;
    showLeft_ = 0.0f;
    // Custom delays and fill settings are lost too, so set them again after a reset.
    network = Network{};
    if (Helper()) Helper()->DestroyAll();
    // Emptied so that the next EnsureHelper builds a new helper rather than finding the destroyed
    // one.
    Helper() = nullptr;
}

}  // namespace Engine
