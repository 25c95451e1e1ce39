/*
 * Runs a scene of its own that shows the kit's panels, gauges and line drawing on four pages.
 * RunGallery registers the component types, resets engine state, loads the scene and sets the
 * start page before any frame runs. From then on GalleryController switches pages, answers the
 * chest panel's callbacks, and polls the skin owner and the bar once per frame. When a screenshot
 * is wanted, a GalleryTour also clicks buttons or pushes touches at fixed frames, so the picture
 * shows the page in use.
 */
#include "app/Gallery.h"

#include "devtools/DevtoolsComponents.h"

#include "devtools/GizmosDrawer.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/LineStrip.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/runtime/EngineLoop.h"
#include "engine/runtime/FrameDriver.h"
#include "engine/runtime/WindowHost.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/sdk/AdSdk.h"
#include "engine/time/Time.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRawImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "engine/util/Context.h"
#include "kit/DrawLine.h"
#include "kit/Random.h"
#include "kit/ui/BarGauge.h"
#include "kit/ui/ImageGauge.h"
#include "kit/ui/KitUiComponents.h"
#include "kit/ui/PanelChestBonus.h"
#include "kit/ui/PanelRewardGet.h"
#include "kit/ui/PanelSkin.h"
#include "kit/ui/PanelSkinTestManager.h"
#include "kit/ui_animation/UIAnimBase.h"
#include "sdk/SDKManagerAds.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Fennel::App {
namespace {

using CommonFennelHC::UI::BarGauge;
using CommonFennelHC::UI::ImageGauge;
using CommonFennelHC::UI::PanelChestBonus;
using CommonFennelHC::UI::PanelChestBonusInfo;
using CommonFennelHC::UI::PanelRewardGet;
using CommonFennelHC::UI::PanelSkin;
using CommonFennelHC::UI::Test::PanelSkinTestManager;
using CommonFennelHC::UIAnimation::UIAnimBase;
using Engine::Ref;
using Engine::Rgba;
using Engine::Vec2;
using Engine::Vec3;

// The order is shared by kPageNames, the scene's tabs and pages lists, the tab handlers in OnStart
// and the number keys. A new page goes before kPageCount, and in all of those places.
enum Page { kChests, kSkins, kGauges, kDraw, kPageCount };
constexpr const char* kPageNames[kPageCount] = {"chests", "skins", "gauges", "draw"};
constexpr const char* kScene = "gallery/Gallery.scene";
constexpr const char* kCoin = "<sprite=\"Coin\" index=0>";
constexpr int kKeysPerWave = 4;
constexpr int kNoThanksCoins = 10;

struct Reward {
    const char* texture;
    int count;
    bool rare;
    int coinsEach;  // what one of it is worth in the gallery's purse
};
// StartChests gives the panel this list and OnChest looks a reward up by index, so both depend on
// the same order.
constexpr Reward kRewards[] = {
    {"gallery/rewards/Coins.png", 10, false, 1},  {"gallery/rewards/Gem.png", 1, false, 20},
    {"gallery/rewards/Coins.png", 25, false, 1},  {"gallery/rewards/Star.png", 2, false, 15},
    {"gallery/rewards/Heart.png", 3, false, 10},  {"gallery/rewards/Coins.png", 50, false, 1},
    {"gallery/rewards/Crown.png", 1, true, 200},  {"gallery/rewards/Gem.png", 5, false, 20},
    {"gallery/rewards/Coins.png", 100, false, 1},
};

// The icon's text tag, a space and the number, for labels that understand such tags.
std::string Coins(int n) {
    return std::string(kCoin) + " " + std::to_string(n);
}

// Skips a missing label, and skips text that is already shown, since some callers run on every
// frame with a value that rarely changes.
template <class T>
void SetText(const Ref<T>& text, std::string s) {
    if (text && text->GetText() != s) text->SetText(std::move(s));
}

// Plays an animation when the button on this object is clicked, from
// `startScale` when one is given.
class GalleryPlayOnClick : public Engine::Component {
public:
    Ref<UIAnimBase> anim;
    // 0 or less leaves the animation's current scale alone.
    float startScale = -1.0f;

    template <class V>
    void Fields(V& v) {
        v("anim", anim);
        v("startScale", startScale);
    }

protected:
    void OnStart() override {
        // On an object without a button the component does nothing.
        if (auto* b = GetComponent<Engine::UiButton>()) {
            b->AddListener(Engine::Delegate<void()>::Bind<&GalleryPlayOnClick::Play>(this));
        }
    }

private:
    void Play() {
        if (!anim) return;
        // A click during a running animation stops that run first; otherwise two routines would
        // drive the same object at once.
        if (running_) StopRoutine(running_);
        if (startScale > 0.0f) anim->GetTransform().SetLocalScale(Vec3(startScale));
        running_ = StartRoutine(anim->Routine());
    }
    Engine::RoutineHandle running_;
};

// Strokes in changing colours with a debug sphere on every point (F3 shows
// them); a double tap clears, a long touch drops a pin, and a pinch (or the
// up and down keys) moves the camera nearer or farther.
class GalleryDrawLine : public CommonFennelHC::DrawLine {
public:
    static constexpr float ZoomPerPixel = 0.02f;  // scene units per pixel of pinch
    static constexpr float NearestView = 5.0f;    // scene units from the ground's centre
    static constexpr float FarthestView = 20.0f;  // scene units

    std::vector<Rgba> palette;
    Ref<Engine::UiText> status;

    template <class V>
    void Fields(V& v) {
        DrawLine::Fields(v);
        v("palette", palette);
        v("status", status);
    }

    void OnOneTouchBegan(Vec3 pos) override {
        // The colour is set before the base class handles the touch, so it is in place when that
        // code runs. Strokes go round the palette: with three colours, strokes 0, 1, 2 and 3 use
        // entries 0, 1, 2 and 0.
        if (!palette.empty()) lineColor = palette[strokes_++ % palette.size()];
        DrawLine::OnOneTouchBegan(pos);
    }
    void OnOneTouchMoved(Vec3 pos) override {
        // The base class goes first so that a point it adds for this move is the one marked. The
        // list can still be empty, and back() on an empty list is undefined.
        DrawLine::OnOneTouchMoved(pos);
        if (!drawLinePosList().empty()) {
            Util::GizmosDrawer::DrawWireSphere(drawLinePosList().back(), 0.12f, lineColor, 1.0f);
        }
    }
    // Lines and pins may already be gone, hence the test on each reference. The stroke count is
    // kept, so the next stroke takes the next colour rather than the first.
    void OnDoubleTap(Vec3) override {
        for (const auto& line : lineRendererList) {
            if (line) Engine::Destroy(line->Object());
        }
        lineRendererList.clear();
        for (const auto& pin : pins_) {
            if (pin) Engine::Destroy(*pin);
        }
        pins_.clear();
        SetText(status, "Double tap: cleared");
    }
    // Follows the ray from the touched screen point to mTempPlane and puts the pin where it hits.
    // Without a main camera or a hit, nothing is dropped and the status keeps its text.
    void OnLongTouchBegin(Vec3 pos) override {
        const Engine::Camera* camera = Engine::Camera::Main();
        float distance = 0.0f;
        if (camera == nullptr) return;
        const Engine::Ray r = camera->RayFromScreen(Vec2(pos));
        if (!mTempPlane.Raycast(r, distance)) return;
        Engine::SceneObject& pin = GetScene().CreateObject("Pin", &GetTransform());
        // 0.35 is half the cylinder's height of 0.7 set below; change the two together.
        pin.GetTransform().SetPosition(r.GetPoint(distance) + Vec3(0, 0.35f, 0));
        auto& mesh = pin.AddComponent<Engine::MeshRenderer>();
        mesh.mesh.kind = Engine::MeshKind::Cylinder;
        mesh.mesh.size = Vec3(0.35f, 0.7f, 0.35f);
        mesh.material.colour = lineColor;
        pins_.emplace_back(&pin);
        Util::GizmosDrawer::DrawSphereCast(r.origin, 0.2f, r.direction, distance, Rgba{1, 1, 1, 1}, 3.0f);
        SetText(status, "Long touch: pin dropped");
    }

protected:
    void Update() override {
        // Calls TouchManager's Update by name, so an Update in DrawLine would be bypassed.
        // checkPinchEditor runs before PinchDelta is read, so what it contributes counts in the
        // same frame.
        TouchManager::Update();
        checkPinchEditor();
        if (PinchDelta() != 0.0f) Zoom(PinchDelta());
    }

private:
    // Moves the camera along its view axis; positive pixels bring it nearer.
    void Zoom(float pixels) {
        Engine::Camera* camera = Engine::Camera::Main();
        if (camera == nullptr) return;
        Engine::Transform& t = camera->GetTransform();
        // The point where the view axis meets the ground at y = 0. From a height of 8 with
        // Forward().y at -0.8, it lies 8 / 0.8 = 10 units ahead. The floor of 0.1 keeps the
        // division finite when the camera looks level or upwards.
        const Vec3 focus = t.Position() + t.Forward() * (t.Position().y / std::max(0.1f, -t.Forward().y));
        const float now = glm::distance(t.Position(), focus);
        // From 10 units away, a pinch of 50 pixels gives 10 - 50 * 0.02 = 9. The clamp holds the
        // result between 5 and 20.
        const float next = std::clamp(now - pixels * ZoomPerPixel, NearestView, FarthestView);
        t.SetPosition(focus - t.Forward() * next);
        SetText(status, "Pinch: zoom");
    }

    size_t strokes_ = 0;
    std::vector<Ref<Engine::SceneObject>> pins_;
};

// Owns the pages: switches them with the tabs (or the keys 1 to 4), plays the
// owner's part of the chest bonus (rewards, coins, ads through SDKManagerAds),
// follows the skin collection's purse and drives the gauges' buttons.
class GalleryController : public Engine::Component {
public:
    GalleryController() { ReceiveFrameCallbacks(Engine::kUpdate); }

    std::vector<Ref<Engine::UiButton>> tabs;
    std::vector<Ref<Engine::SceneObject>> pages;
    Ref<Engine::SceneObject> backdrop;
    Rgba tabOn{1.0f, 0.62f, 0.2f, 1.0f};
    Rgba tabOff{0.36f, 0.4f, 0.7f, 1.0f};

    Ref<PanelChestBonus> chestPanel;
    Ref<PanelRewardGet> rewardPopup;
    Ref<Engine::UiText> chestCoins, chestStatus;
    Ref<Engine::UiButton> chestAgain;

    Ref<PanelSkin> skinPanel;
    Ref<PanelSkinTestManager> skinOwner;
    Ref<Engine::UiText> skinCoins;
    Ref<Engine::UiRawImage> skinEquipped;
    Ref<Engine::UiButton> skinReopen;

    Ref<BarGauge> bar;
    Ref<Engine::UiText> barValue;
    Ref<Engine::UiButton> barButton;
    Ref<ImageGauge> imageGauge;
    Ref<Engine::UiButton> countButton;

    int32_t startPage = kChests;

    template <class V>
    void Fields(V& v) {
        v("tabs", tabs);
        v("pages", pages);
        v("backdrop", backdrop);
        v("tabOn", tabOn);
        v("tabOff", tabOff);
        v("chestPanel", chestPanel);
        v("rewardPopup", rewardPopup);
        v("chestCoins", chestCoins);
        v("chestStatus", chestStatus);
        v("chestAgain", chestAgain);
        v("skinPanel", skinPanel);
        v("skinOwner", skinOwner);
        v("skinCoins", skinCoins);
        v("skinEquipped", skinEquipped);
        v("skinReopen", skinReopen);
        v("bar", bar);
        v("barValue", barValue);
        v("barButton", barButton);
        v("imageGauge", imageGauge);
        v("countButton", countButton);
        // RunGallery overwrites this after the scene has loaded, so a value from the scene has no
        // effect there.
        v("startPage", startPage);
    }

    void ShowPage(int page) {
        // Out-of-range numbers go to the nearest page: -1 shows the chests, 9 the drawing.
        current_ = std::clamp(page, 0, kPageCount - 1);
        for (size_t i = 0; i < pages.size(); ++i) {
            if (pages[i]) pages[i]->SetActive(static_cast<int>(i) == current_);
        }
        for (size_t i = 0; i < tabs.size(); ++i) {
            auto* image = tabs[i] ? tabs[i]->GetComponent<Engine::UiImage>() : nullptr;
            if (image) image->colour = static_cast<int>(i) == current_ ? tabOn : tabOff;
        }
        if (backdrop) backdrop->SetActive(current_ != kDraw);
        // Comes after the loop that activates the pages, because the test looks at the whole
        // hierarchy. The chest animation thus starts again whenever its page is shown with the
        // panel open, also when its tab is clicked twice.
        if (current_ == kChests && chestPanel && chestPanel->Object().IsActiveInHierarchy()) {
            chestPanel->StartChestAnimation();
        }
    }
    int CurrentPage() const { return current_; }

protected:
    void OnStart() override {
        using D = Engine::Delegate<void()>;
        // In the order of Page: handler i belongs to tab i. Tabs past the fourth get no listener.
        const D tabHandlers[kPageCount] = {
            D::Bind<&GalleryController::ShowChests>(this), D::Bind<&GalleryController::ShowSkins>(this),
            D::Bind<&GalleryController::ShowGauges>(this), D::Bind<&GalleryController::ShowDraw>(this)};
        for (size_t i = 0; i < tabs.size() && i < kPageCount; ++i) {
            if (tabs[i]) tabs[i]->AddListener(tabHandlers[i]);
        }
        if (chestAgain) chestAgain->AddListener(D::Bind<&GalleryController::StartChests>(this));
        if (skinReopen) skinReopen->AddListener(D::Bind<&GalleryController::ReopenSkins>(this));
        if (barButton) barButton->AddListener(D::Bind<&GalleryController::RandomBar>(this));
        if (countButton) countButton->AddListener(D::Bind<&GalleryController::CountUp>(this));
        // The panel and its popup are initialised before StartChests sets up and opens the panel.
        // ShowPage comes last, so the chests are prepared even when another page is the first one
        // shown.
        if (chestPanel) chestPanel->Init(rewardPopup.Get());
        if (rewardPopup) rewardPopup->Init();
        StartChests();
        if (imageGauge) {
            imageGauge->Init();
            imageGauge->Set(gaugePercent_);
        }
        ShowPage(startPage);
    }

    void Update() override {
        for (int i = 0; i < kPageCount; ++i) {
            // Counts up from Num1, which needs the number keys to have consecutive values in
            // Engine::Key.
            if (Engine::Input::GetKeyDown(static_cast<Engine::Key>(static_cast<int>(Engine::Key::Num1) + i)))
                ShowPage(i);
        }
        // Runs once, on the first Update that finds a bar, whichever page is showing.
        if (!barStarted_ && bar) {
            barStarted_ = true;
            StartRoutine(bar->Set(0.62f, 0.8f));
        }
        FollowSkins();
        FollowBar();
    }

private:
    void ShowChests() { ShowPage(kChests); }
    void ShowSkins() { ShowPage(kSkins); }
    void ShowGauges() { ShowPage(kGauges); }
    void ShowDraw() { ShowPage(kDraw); }

    // ---- chests ----
    void StartChests() {
        if (!chestPanel) return;
        // This is also the handler of the "again" button, so the purse and the labels are put back
        // to their starting state here.
        coins_ = 0;
        std::vector<PanelChestBonusInfo::ChestInfo> infos;
        for (const Reward& r : kRewards)
            infos.emplace_back(Engine::Texture::Load(r.texture), r.count, r.rare);
        // The panel keeps the callbacks, so they capture a reference they can test instead of a
        // bare `this`, which would dangle if the controller were destroyed first.
        Ref<GalleryController> self(this);
        PanelChestBonusInfo::CallBack cb;
        cb.cbChestButton = [self](int index) {
            if (self) self->OnChest(index);
        };
        cb.cbAdWatch = [self] {
            if (self) self->OnAdWatch();
        };
        cb.cbAllDone = [self] {
            if (self) self->OnChestsDone();
        };
        chestPanel->Setup({kKeysPerWave}, infos, cb);
        // The ad offer is optional. Its button and label are checked separately, as either may be
        // missing from the scene.
        if (auto* offer = chestPanel->adRewardUIUnit.Get()) {
            offer->SetCoinCount(kKeysPerWave, kNoThanksCoins);
            if (offer->NoThanksButton() && offer->NoThanksButton()->Label()) {
                offer->NoThanksButton()->Label()->SetCountWithNoThanks(kNoThanksCoins, "No thanks   ");
            }
        }
        chestPanel->Open();
        // Hidden until OnChestsDone shows it again, so a round cannot be restarted halfway
        // through.
        if (chestAgain) chestAgain->Object().SetActive(false);
        SetText(chestCoins, Coins(coins_));
        SetText(chestStatus, "Tap a chest to open it with a key");
    }
    void OnChest(int index) {
        // Indices past the end wrap round, so 9 pays the same as 0. Index 4, three hearts at 10
        // coins, adds 30.
        const Reward& r = kRewards[static_cast<size_t>(index) % std::size(kRewards)];
        coins_ += r.count * r.coinsEach;
        SetText(chestCoins, Coins(coins_));
        // A rare reward adds its coins too, but the status names the rarity instead of the amount.
        SetText(chestStatus,
                r.rare ? "A rare reward!" : "+" + std::to_string(r.count * r.coinsEach) + " coins");
    }
    void OnAdWatch() {
        CommonSDK::SDKManagerAds& ads = CommonSDK::SDKManagerAds::Instance();
        if (!ads.isRewardedVideoAvailability()) {
            SetText(chestStatus, "The test ad is still loading");
            // Without an ad to play, the offer is put back so the player can try again or decline.
            OfferAgain();
            return;
        }
        Ref<GalleryController> self(this);
        // Set before ShowReward, so it is in place whenever the ad reports its result.
        ads.cbRewardAd = [self](bool granted) {
            if (self) self->OnAdClosed(granted);
        };
        SetText(chestStatus, "Playing a test ad...");
        ads.ShowReward();
    }
    // Called when the ad has ended. If the reward was granted, the panel gets its keys; otherwise
    // the offer returns, and the round can still go on.
    void OnAdClosed(bool granted) {
        if (!chestPanel) return;
        if (granted) {
            chestPanel->AddKeys();
            SetText(chestStatus, "Four more keys!");
            return;
        }
        SetText(chestStatus, "Skipped: no keys this time");
        OfferAgain();
    }
    void OfferAgain() {
        auto* offer = chestPanel ? chestPanel->adRewardUIUnit.Get() : nullptr;
        if (offer == nullptr) return;
        // The offer is activated before its routine starts, as the routine runs on the offer
        // itself.
        offer->SetActive(true);
        offer->StartRoutine(offer->CorDisplay(0.3f));
    }
    void OnChestsDone() {
        SetText(chestStatus, "You collected " + Coins(coins_));
        if (chestAgain) chestAgain->Object().SetActive(true);
    }

    // ---- skins ----
    void ReopenSkins() {
        if (skinPanel) skinPanel->Open();
    }
    void FollowSkins() {
        if (!skinOwner) return;
        SetText(skinCoins, Coins(skinOwner->currCoinCount));
        // Uses the panel's own active flag, not the hierarchy's: switching to another page hides
        // the panel but does not count as closing it.
        if (skinReopen && skinPanel) skinReopen->Object().SetActive(!skinPanel->Object().ActiveSelf());
        // The texture is loaded when the ID changes, not on every frame. shownSkin_ starts at -1,
        // so the first real skin counts as a change.
        if (skinEquipped && skinOwner->currSkinId != shownSkin_ && !skinOwner->skinTextures.empty()) {
            shownSkin_ = skinOwner->currSkinId;
            const auto& list = skinOwner->skinTextures;
            // Skin IDs start at 1, so ID 1 uses entry 0. ID 0 is held at entry 0 as well, and IDs
            // past the end wrap round: with nine textures, ID 10 uses entry 0.
            skinEquipped->SetTexture(
                Engine::Texture::Load(list[static_cast<size_t>(std::max(0, shownSkin_ - 1)) % list.size()]));
        }
    }

    // ---- gauges ----
    void RandomBar() {
        if (bar) StartRoutine(bar->Set(CommonFennelHC::Random::GetFloat(0.05f, 1.0f), 0.6f));
    }
    void CountUp() {
        if (!imageGauge) return;
        // Adds a random step: 25 plus 20 counts up to 45, and 95 plus 30 stops at 100. A click at
        // 100 starts over from 0.
        int from = gaugePercent_;
        if (from >= 100) from = 0;
        // The new value is stored before the animation plays, so a click in the middle of it
        // continues from the target and not from the number on screen.
        gaugePercent_ = std::min(100, from + CommonFennelHC::Random::GetInt(10, 36));
        StartRoutine(imageGauge->CorSetWithAnimation(from, gaugePercent_));
    }
    void FollowBar() {
        // The width is a divisor below, so nothing is shown while it is still zero.
        if (!bar || !bar->rectTranMask || bar->widthMask <= 0.0f) return;
        // The mask's right edge sits at offset 0 when the bar is full and moves left as it
        // empties. With a width of 400, an offset of -100 gives 1 - 0.25, shown as 75%.
        const float shown = 1.0f + bar->rectTranMask->OffsetMax().x / bar->widthMask;
        SetText(barValue, std::to_string(static_cast<int>(std::lround(shown * 100.0f))) + "%");
    }

    int current_ = kChests;
    int coins_ = 0;
    int shownSkin_ = -1;
    int gaugePercent_ = 25;
    bool barStarted_ = false;
};

// Steps played at given frames: the scripted use a screenshot shows.
class GalleryTour : public Engine::Component {
public:
    GalleryTour() { ReceiveFrameCallbacks(Engine::kUpdate); }
    // Pairs of a frame number and an action. They need no particular order; those for the same
    // frame run in list order.
    std::vector<std::pair<uint64_t, std::function<void()>>> steps;

protected:
    // Frames count from 0 at the tour's first Update, and a step added for a frame already past
    // never runs. A step must not add to `steps`, since that could invalidate the loop walking
    // over it.
    void Update() override {
        for (const auto& [at, step] : steps) {
            if (at == frame_) step();
        }
        ++frame_;
    }

private:
    uint64_t frame_ = 0;
};

}  // namespace

// Must run before the gallery scene is loaded, because the scene's data refers to these component
// types.
void RegisterGalleryComponents() {
    Engine::ComponentRegistry& registry = Engine::ComponentRegistry::Global();
    Engine::RegisterRenderComponents(registry);
    Engine::RegisterUiComponents(registry);
    CommonFennelHC::RegisterKitUiComponents(registry);
    Util::RegisterDevtoolsComponents(registry);
    registry.Register<GalleryController>("GalleryController");
    registry.Register<GalleryPlayOnClick>("GalleryPlayOnClick");
    registry.Register<GalleryDrawLine>("GalleryDrawLine")
        .AlsoAs<GalleryDrawLine, CommonFennelHC::DrawLine>()
        .AlsoAs<GalleryDrawLine, CommonFennelHC::TouchManager>();
}

namespace {

// Goes through the chest's real button, so a scripted click takes the same path as a player's. A
// missing panel, group or button makes it do nothing.
void ClickChest(GalleryController& c, size_t chest) {
    if (!c.chestPanel || !c.chestPanel->chestGroup) return;
    const auto& buttons = c.chestPanel->chestGroup->buttons;
    if (chest < buttons.size() && buttons[chest] && buttons[chest]->button) buttons[chest]->button->Click();
}

void ClickSkinOfPage0(GalleryController& c, int skinId) {
    if (!c.skinPanel || c.skinPanel->skinBtnGroupList.empty() || !c.skinPanel->skinBtnGroupList[0]) return;
    const auto& buttons = c.skinPanel->skinBtnGroupList[0]->skinButtons;
    // IDs start at 1 and buttons at 0. An ID of 0 wraps to a huge index, which the bounds test
    // below turns away.
    const size_t i = static_cast<size_t>(skinId - 1);
    if (i < buttons.size() && buttons[i] && buttons[i]->button) buttons[i]->button->Click();
}

// A wave and a loop drawn by a finger, pushed as touch events.
void AddDrawingSteps(GalleryTour& tour) {
    // Adds one finger's stroke: down at `start`, a move on each of the next `points` frames, then
    // up one frame later. The first stroke goes down at 10, moves from 11 to 50 and lifts at 51,
    // before the second starts at 60. The last lifts at 131, so a shorter run leaves it
    // unfinished. The path is captured by value because the steps run long after this function has
    // returned.
    auto stroke = [&tour](uint64_t start, int64_t finger, const std::function<Vec2(float)>& path,
                          int points) {
        tour.steps.emplace_back(start, [finger, path] { Engine::Input::PushTouchDown(finger, path(0.0f)); });
        for (int i = 1; i <= points; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(points);
            tour.steps.emplace_back(start + static_cast<uint64_t>(i),
                                    [finger, path, t] { Engine::Input::PushTouchMove(finger, path(t)); });
        }
        tour.steps.emplace_back(start + static_cast<uint64_t>(points) + 1,
                                [finger, path] { Engine::Input::PushTouchUp(finger, path(1.0f)); });
    };
    stroke(
        10, 1, [](float t) { return Vec2(90.0f + 540.0f * t, 520.0f + 90.0f * std::sin(t * 12.0f)); }, 40);
    stroke(
        60, 2,
        [](float t) {
            // 6.6 radians is a little more than a full turn of about 6.28, so the end of the loop
            // overlaps its start.
            const float a = t * 6.6f;
            return Vec2(360.0f + 150.0f * std::cos(a), 820.0f + 110.0f * std::sin(a));
        },
        40);
    stroke(
        110, 3, [](float t) { return Vec2(140.0f + 440.0f * t, 330.0f + 40.0f * t); }, 20);
}

// Adds the steps that suit the start page. They reach the controller through a reference that is
// tested at the time of the click, and they are copied into the tour, so nothing here needs to
// outlive the call.
void AddTour(Engine::Scene& scene, GalleryController& c, int page) {
    auto& tour = scene.CreateObject("GalleryTour").AddComponent<GalleryTour>();
    Ref<GalleryController> controller(&c);
    auto at = [&tour, controller](uint64_t frame, std::function<void(GalleryController&)> step) {
        tour.steps.emplace_back(frame, [controller, step] {
            if (controller) step(*controller);
        });
    };
    switch (page) {
        case kChests:
            // Four clicks, as many as kKeysPerWave, with 25 frames between one and the next.
            for (auto [frame, which] : {std::pair{20u, 4u}, {45u, 0u}, {70u, 8u}, {95u, 2u}}) {
                const unsigned chest =
                    which;  // a lambda cannot capture a structured binding before C++20's fix
                at(frame, [chest](GalleryController& g) { ClickChest(g, chest); });
            }
            break;
        case kSkins:
            for (uint64_t frame : {20u, 40u, 60u}) {
                at(frame, [](GalleryController& g) {
                    if (g.skinPanel && g.skinPanel->randomUnlockButton)
                        g.skinPanel->randomUnlockButton->Button()->Click();
                });
            }
            // Selects the third skin owned, after the three unlock clicks. With fewer than three
            // skins, the step does nothing.
            at(80, [](GalleryController& g) {
                if (g.skinOwner && g.skinOwner->havingSkinIds.size() > 2) {
                    ClickSkinOfPage0(g, g.skinOwner->havingSkinIds[2]);
                }
            });
            break;
        case kGauges:
            at(20, [](GalleryController& g) {
                if (g.countButton) g.countButton->Click();
            });
            break;
        case kDraw:
            AddDrawingSteps(tour);
            break;
    }
}

// The match is exact and case-sensitive; -1 means no such page.
int PageIndex(const std::string& name) {
    for (int i = 0; i < kPageCount; ++i) {
        if (name == kPageNames[i]) return i;
    }
    return -1;
}

}  // namespace

int RunGallery(bool headless, const std::string& screenshot, uint64_t frames) {
    return RunGallery(headless, screenshot, frames, kPageNames[kChests]);
}

// Returns the process's exit code: 0 after a good run, 1 for an unknown page, a scene that does
// not load or lacks its controller, or a failed run.
int RunGallery(bool headless, const std::string& screenshot, uint64_t frames, const std::string& page) {
    const int startPage = PageIndex(page);
    if (startPage < 0) {
        Engine::Log::Error("gallery: no page '" + page + "' (chests, skins, gauges, draw)");
        return 1;
    }
    RegisterGalleryComponents();
    Engine::Context::Fresh();
    Engine::Random::Seed(1);
    Engine::AdSdk::Get().Reset();
    Engine::Screen::SetSize(720, 1280);

    Engine::Scene scene;
    // The scene lives on this function's stack, so each return after this point first sets the
    // active scene back to null; otherwise the global pointer would dangle.
    Engine::Scene::SetActive(&scene);
    Engine::EngineLoop loop(scene);
    Engine::FrameDriver driver(loop);
    const Engine::Template* data = Engine::TemplateLibrary::Global().Load(kScene);
    if (data == nullptr || !Engine::LoadScene(*data, scene)) {
        Engine::Log::Error(std::string("gallery: the scene ") + kScene + ".json does not load");
        Engine::Scene::SetActive(nullptr);
        return 1;
    }
    GalleryController* controller = scene.FindObjectOfType<GalleryController>(true);
    if (controller == nullptr) {
        Engine::Log::Error("gallery: the scene has no GalleryController");
        Engine::Scene::SetActive(nullptr);
        return 1;
    }
    // Must happen before the first frame, as the controller's OnStart shows this page.
    controller->startPage = startPage;
    CommonSDK::SDKManagerAds::Instance().Init();
    // Added for screenshots, windowed or headless; other runs are left to the user's own input.
    if (!screenshot.empty()) AddTour(scene, *controller, startPage);

    bool ok = true;
    try {
        // A headless run without a picture needs no window, so the driver is stepped directly.
        if (headless && screenshot.empty()) {
            driver.RunFrames(frames == 0 ? 600 : frames);
        } else {
            Engine::WindowOptions window;
            window.title = "Fennel kit gallery";
            // Headless with a screenshot still needs something to draw into, so it gets a hidden,
            // offscreen window.
            window.hidden = headless;
            window.offscreen = headless;
            window.resizable = !headless;
            Engine::WindowHost host(window);
            Engine::RunOptions run;
            // Headless runs must end by themselves: 0 becomes 600 frames, which is 10 seconds at
            // the fixed step of 1/60. In a window, 0 is passed on unchanged.
            run.frames = frames == 0 && headless ? 600 : frames;
            run.fixedDelta = headless ? 1.0 / 60.0 : 0.0;
            run.screenshotPath = screenshot;
            ok = host.Run(driver, run);
            // The driver was made outside this block and outlives the host, so its renderer
            // pointer is cleared before the host is destroyed.
            driver.renderer = nullptr;
        }
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("gallery: ") + e.what());
        ok = false;
    }
    Engine::Scene::SetActive(nullptr);
    return ok ? 0 : 1;
}

}  // namespace Fennel::App
