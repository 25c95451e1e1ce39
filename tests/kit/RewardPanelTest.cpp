/*
 * Plays the chest bonus panel and its parts by clicking buttons and running frames. The fixtures
 * build the object trees in code and wire the components' public fields by hand. Begin gives the
 * panel its rewards and callbacks; opening a chest spends a key, reveals the next reward and
 * reports it, and once the keys are gone the panel offers an ad, whose callback adds keys. After
 * the last reward the done button appears instead. Further tests cover the ad offer, the key
 * display and the coin label on their own.
 */
#include "kit/ui/AdRewardUIUnit.h"
#include "kit/ui/CoinEmojiLabel.h"
#include "kit/ui/PanelChestBonus.h"
#include "kit/ui/PanelChestBonusButton.h"
#include "kit/ui/PanelChestBonusButtonGroup.h"
#include "kit/ui/PanelChestBonusButtonImage.h"
#include "kit/ui/PanelRewardGet.h"
#include "kit/ui/UnlockKeyDisplay.h"
#include "kit/ui/UnlockKeyIndicator.h"
#include "kit/ui_animation/UIAnimRotate.h"

#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiRawImage.h"
#include "engine/ui/UiText.h"

#include "tests/engine/ui/UiFixture.h"

namespace Fennel::Test {
namespace {

using namespace CommonFennelHC::UI;
using namespace CommonFennelHC::UIAnimation;
using Engine::SceneObject;
using Engine::Vec2;
using ChestInfo = PanelChestBonusInfo::ChestInfo;

constexpr const char* kCoin = "<sprite=\"Coin\" index=0>";

// Makes a new texture on each call, so a test can tell which reward is on display by comparing
// textures with the entries in infos.
std::shared_ptr<const Engine::Texture> Picture(uint8_t shade) {
    return std::make_shared<Engine::Texture>(Engine::Image::Filled(4, 4, shade, shade, shade, 255));
}

class RewardPanelFixture : public UiFixture {
protected:
    SceneObject& Ui(const std::string& name, SceneObject& parent, Vec2 position = Vec2(0),
                    Vec2 size = Vec2(80)) {
        SceneObject& o = Make(name, &parent.GetTransform());
        auto& r = o.AddComponent<Engine::UiRect>();
        r.SetSizeDelta(size);
        r.SetAnchoredPosition(position);
        return o;
    }
    Engine::UiButton& Button(SceneObject& o) {
        o.AddComponent<Engine::UiImage>();
        return o.AddComponent<Engine::UiButton>();
    }
    // T has to offer button and coinEmojiLabel fields, as AdRewardButton and CoinEmojiButton do.
    // The label sits on a child object, apart from the image that Button adds to the parent.
    template <class T>
    T& CoinButton(const std::string& name, SceneObject& parent) {
        SceneObject& o = Ui(name, parent);
        auto& b = o.AddComponent<T>();
        b.button = &Button(o);
        SceneObject& label = Ui(name + " label", o);
        auto& l = label.AddComponent<CoinEmojiLabel>();
        l.text = &label.AddComponent<Engine::UiText>();
        b.coinEmojiLabel = &l;
        return b;
    }
    AdRewardUIUnit& MakeAdUnit(SceneObject& parent) {
        SceneObject& o = Ui("ad offer", parent);
        auto& unit = o.AddComponent<AdRewardUIUnit>();
        auto& ad = CoinButton<AdRewardButton>("ad", o);
        unit.adRewardButton = &ad;
        unit.rectTranRewardButton = ad.GetComponent<Engine::UiRect>();
        unit.animAdRewardButton = &ad.Object().AddComponent<UIAnimScaleInOut>();
        auto& noThanks = CoinButton<CoinEmojiButton>("no thanks", o);
        unit.noThanksButton = &noThanks;
        auto& fade = noThanks.Object().AddComponent<UIAnimFade>();
        fade.canvasGroup = &noThanks.Object().AddComponent<Engine::CanvasGroup>();
        unit.animNoThanksButton = &fade;
        return unit;
    }
    Engine::Canvas& canvas = MakeCanvas("canvas");
};

struct Chest {
    PanelChestBonusButton* slot;
    Engine::UiButton* button;
    PanelChestBonusButtonImage* image;
};

class ChestBonusTest : public RewardPanelFixture {
protected:
    // Runs after the member initializers, so the panel and its object, declared at the bottom of
    // the class, already exist. It just wires fields; the panel's own setup waits for Begin, which
    // lets a test pass its own popup and rewards.
    ChestBonusTest() {
        panel.rareRewardImage = &Ui("showcase", panelObject).AddComponent<Engine::UiRawImage>();
        auto& group = Ui("chests", panelObject).AddComponent<PanelChestBonusButtonGroup>();
        for (int i = 0; i < 9; ++i)
            chests.push_back(MakeChest(i, group.Object()));
        for (const Chest& c : chests)
            group.buttons.emplace_back(c.slot);
        panel.chestGroup = &group;
        auto& keys = Ui("keys", panelObject).AddComponent<UnlockKeyDisplay>();
        for (int i = 0; i < 4; ++i)
            keys.indicators.emplace_back(&MakeKey(i, keys.Object()));
        panel.remainKeyDisplay = &keys;
        panel.adRewardUIUnit = &MakeAdUnit(panelObject);
        panel.allDoneButton = &Button(Ui("done", panelObject));
    }

    Chest MakeChest(int i, SceneObject& parent) {
        // A three by three grid, 100 apart: chest 5 has column 5 % 3 = 2 and row 5 / 3 = 1, so it
        // lies at (200, 100).
        SceneObject& o = Ui("chest " + std::to_string(i), parent, Vec2(100 * (i % 3), 100 * (i / 3)));
        auto& slot = o.AddComponent<PanelChestBonusButton>();
        slot.imageReward = &Ui("reward", o).AddComponent<Engine::UiRawImage>();
        slot.text = &Ui("count", o).AddComponent<Engine::UiText>();
        // The reward and count are siblings of the button while the chest picture is its child, so
        // switching the button off removes the picture and leaves the reward visible.
        SceneObject& buttonObject = Ui("button", o);
        slot.button = &Button(buttonObject);
        slot.animPush = &buttonObject.AddComponent<UIAnimScaleInOut>();
        SceneObject& picture = Ui("picture", buttonObject);
        auto& image = picture.AddComponent<PanelChestBonusButtonImage>();
        image.objImageOpen = &Ui("open", picture);
        image.objImageClose = &Ui("closed", picture);
        image.anim = &picture.AddComponent<UIAnimRotate>();
        slot.chestImage = &image;
        return {&slot, slot.button.Get(), &image};
    }
    UnlockKeyIndicator& MakeKey(int i, SceneObject& parent) {
        SceneObject& o = Ui("key " + std::to_string(i), parent);
        auto& key = o.AddComponent<UnlockKeyIndicator>();
        key.objOn = &Ui("on", o);
        key.objOff = &Ui("off", o);
        key.animScaleIn = &o.AddComponent<UIAnimScaleIn>();
        key.animScaleOut = &o.AddComponent<UIAnimScaleOut>();
        return key;
    }
    // An entry's place in the list is its reward index. rareIndex marks at most one entry as rare,
    // and the default -1 matches none. The shade rises by 10 per entry, so nine entries reach 80
    // and stay within a byte.
    std::vector<ChestInfo> Infos(std::vector<int> counts, int rareIndex = -1) {
        std::vector<ChestInfo> infos;
        for (size_t i = 0; i < counts.size(); ++i) {
            infos.emplace_back(Picture(static_cast<uint8_t>(10 * i)), counts[i],
                               static_cast<int>(i) == rareIndex);
        }
        return infos;
    }
    // Can run again on the same panel, and some tests rely on that to start over with other
    // rewards. The 4 is the number of keys per wave.
    void Begin(const std::vector<ChestInfo>& infos, PanelRewardGet* popup = nullptr) {
        panel.Init(popup);
        PanelChestBonusInfo::CallBack cb;
        cb.cbChestButton = [this](int i) { revealed.push_back(i); };
        // The panel leaves the refill to this callback; without AddKeys the chests would stay
        // locked after the ad.
        cb.cbAdWatch = [this] {
            ++adsWatched;
            panel.AddKeys();
        };
        cb.cbAllDone = [this] { ++done; };
        panel.Setup({4}, infos, cb);
        panel.Open();
    }
    // Counts the lit indicators, which is what the player sees, not the panel's own remaining
    // count; the first test checks that the two agree.
    int HeldKeys() {
        int n = 0;
        for (const auto& k : panel.remainKeyDisplay->indicators)
            n += k->objOn->ActiveSelf() ? 1 : 0;
        return n;
    }
    // Asks the hierarchy because the unit can be active while its ad button still waits to appear.
    bool AdButtonShown() { return panel.adRewardUIUnit->adRewardButton->Object().IsActiveInHierarchy(); }
    void Open(int chest) { chests[static_cast<size_t>(chest)].button->Click(); }
    void WatchAd() { panel.adRewardUIUnit->adRewardButton->Button()->Click(); }

    // The order of these two matters: panelObject needs the base class's canvas, and panel needs
    // panelObject.
    SceneObject& panelObject = Ui("panel", canvas.Object(), Vec2(0), Vec2(600, 900));
    PanelChestBonus& panel = panelObject.AddComponent<PanelChestBonus>();
    std::vector<Chest> chests;
    std::vector<int> revealed;
    int adsWatched = 0, done = 0;
};

TEST_F(ChestBonusTest, FourKeysAWaveOverNineChests) {
    Begin(Infos({1, 5, 2, 3, 4, 6, 7, 8, 9}));
    EXPECT_TRUE(panelObject.ActiveSelf());
    EXPECT_EQ(4, HeldKeys());
    EXPECT_FALSE(panel.adRewardUIUnit->Object().ActiveSelf());
    EXPECT_FALSE(panel.allDoneButton->Object().ActiveSelf());

    // Rewards follow the order of opening, not the chest: chest 8 opened first gets reward 0, and
    // chest 0 opened second gets reward 1 with its count of 5.
    Open(8);
    EXPECT_EQ("", chests[8].slot->text->GetText())
        << "the last chest opened first shows the first reward, a count of 1";
    EXPECT_EQ(chests[8].slot->imageReward->GetTexture(), panel.chestGroup->infos[0].rewardTexture);
    Open(8);
    EXPECT_EQ(1u, revealed.size()) << "an opened chest cannot be opened again";
    Open(0);
    EXPECT_EQ("5", chests[0].slot->text->GetText());
    Open(1);
    Open(2);
    EXPECT_EQ(0, HeldKeys());
    EXPECT_TRUE(panel.adRewardUIUnit->Object().ActiveSelf()) << "the fourth opening offers an ad";
    // 0.9 s is 54 frames, so the checks at 53 and 55 frames stand one frame either side.
    Run(53);
    EXPECT_FALSE(AdButtonShown()) << "not before 0.9 s";
    Run(2);
    EXPECT_TRUE(AdButtonShown());
    Open(3);
    EXPECT_EQ(4u, revealed.size()) << "no key: the chests wait";

    WatchAd();
    EXPECT_EQ(1, adsWatched);
    EXPECT_FALSE(panel.adRewardUIUnit->Object().ActiveSelf());
    EXPECT_EQ(4, HeldKeys());
    for (int chest : {3, 4, 5, 6})
        Open(chest);
    EXPECT_TRUE(panel.adRewardUIUnit->Object().ActiveSelf()) << "the eighth opening offers an ad again";
    Run(60);
    WatchAd();
    Open(7);
    // The callback receives the reward index, so the numbers rise although chest 8 was opened
    // first.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}), revealed);
    EXPECT_TRUE(panel.allDoneButton->Object().ActiveSelf()) << "the ninth shows only the done button";
    EXPECT_FALSE(panel.adRewardUIUnit->Object().ActiveSelf());
    // Four keys from the second ad less the one just used. The nine openings have used up the
    // rewards, hence 0 in total.
    EXPECT_EQ(3, HeldKeys());
    EXPECT_EQ(3, panel.remainOpenCountPerWave);
    EXPECT_EQ(0, panel.remainOpenCountTotal);

    Run(60);
    for (const Chest& c : chests) {
        EXPECT_FALSE(c.button->Object().ActiveSelf()) << "opened chests uncover their reward";
        EXPECT_TRUE(c.image->objImageOpen->ActiveSelf());
    }
    panel.allDoneButton->Click();
    EXPECT_EQ(1, done);
    EXPECT_FALSE(panelObject.ActiveSelf());
}

TEST_F(ChestBonusTest, FewerRewardsThanChestsEndWithTheLastRewardAndTheDoneButton) {
    struct Case {
        int rewards;
        bool adOffered;  // the fourth key went before the rewards ran out
    };
    // With 6 rewards the fourth opening leaves two, so an ad is offered. With 4 the last key and
    // the last reward go together and the done button wins. With 0 the bonus is over before a
    // chest is opened.
    for (const Case& c : {Case{6, true}, Case{4, false}, Case{1, false}, Case{0, false}}) {
        SCOPED_TRACE(c.rewards);
        // The same panel, log and counters serve every case, so what the checks count is cleared
        // first.
        revealed.clear();
        done = 0;
        log.Clear();
        Begin(Infos(std::vector<int>(static_cast<size_t>(c.rewards), 1)));
        EXPECT_EQ(1u, log.Count(Engine::LogLevel::Error, "PanelChestBonus 'panel': 9 chests but " +
                                                             std::to_string(c.rewards) +
                                                             " rewards; it ends after the last reward"));
        bool offered = false;
        for (int chest = 0; chest < c.rewards; ++chest) {
            // Just the case with 6 gets here, its first four openings having spent the keys. The
            // offer is noted before the ad is watched, as watching hides it.
            if (chest == 4) {
                offered = panel.adRewardUIUnit->Object().ActiveSelf();
                Run(60);
                WatchAd();
            }
            Open(chest);
        }
        EXPECT_EQ(c.adOffered, offered);
        EXPECT_EQ(static_cast<size_t>(c.rewards), revealed.size());
        EXPECT_TRUE(panel.allDoneButton->Object().ActiveSelf()) << "the bonus can finish";
        EXPECT_FALSE(panel.adRewardUIUnit->Object().ActiveSelf()) << "no ad for keys with nothing to open";
        for (int chest = c.rewards; chest < 9; ++chest) {
            EXPECT_FALSE(chests[static_cast<size_t>(chest)].button->IsInteractable()) << chest;
            Open(chest);
        }
        Run(60);
        EXPECT_EQ(static_cast<size_t>(c.rewards), revealed.size()) << "the closed chests stay shut";
        for (int chest = c.rewards; chest < 9; ++chest)
            EXPECT_TRUE(chests[static_cast<size_t>(chest)].image->objImageClose->ActiveSelf());
        EXPECT_EQ(1u, log.Count(Engine::LogLevel::Error)) << "only the setup's report";
        panel.allDoneButton->Click();
        EXPECT_EQ(1, done);
        EXPECT_FALSE(panelObject.ActiveSelf());
    }
}

TEST_F(ChestBonusTest, TheShowcaseIsTheFirstRareRewardElseTheLargestCount) {
    Begin(Infos({1, 9, 2, 9, 4, 6, 7, 8, 3}));
    EXPECT_EQ(panel.chestGroup->infos[1].rewardTexture, panel.rareRewardImage->GetTexture())
        << "first of equals";
    // Being rare beats the count: index 6 holds 7 and is shown although index 1 holds 9.
    Begin(Infos({1, 9, 2, 3, 4, 6, 7, 8, 5}, 6));
    EXPECT_EQ(panel.chestGroup->infos[6].rewardTexture, panel.rareRewardImage->GetTexture());
}

TEST_F(ChestBonusTest, ARareRewardWithoutAPopupOnlyCounts) {
    // Rare index 0 makes the first opening the rare one, whichever chest is clicked. With no popup
    // passed, the opening still has to be counted: 4 - 1 = 3 for the wave and 9 - 1 = 8 in total.
    Begin(Infos({1, 2, 3, 4, 5, 6, 7, 8, 9}, 0));
    Open(4);
    EXPECT_EQ(3, panel.remainOpenCountPerWave);
    EXPECT_EQ(8, panel.remainOpenCountTotal);
    EXPECT_EQ(0u, log.Count(Engine::LogLevel::Error));
}

TEST_F(ChestBonusTest, ARareRewardShowsThePopupAfterItsDelay) {
    SceneObject& o = Ui("popup", canvas.Object());
    auto& popup = o.AddComponent<PanelRewardGet>();
    // The cover is separate from the contents so that input can be blocked while the contents are
    // still hidden.
    popup.inputCover = &Ui("cover", o);
    popup.contentsParent = &Ui("contents", o);
    popup.image = &Ui("picture", *popup.contentsParent).AddComponent<Engine::UiRawImage>();
    popup.text = &Ui("count", *popup.contentsParent).AddComponent<Engine::UiText>();
    popup.button = &Button(Ui("next", *popup.contentsParent));
    popup.Init();
    EXPECT_FALSE(popup.inputCover->ActiveSelf());

    Begin(Infos({1, 2, 3, 4, 5, 6, 7, 8, 9}, 1), &popup);
    // Reward 1 is the rare one, so the first opening is plain and the second, here chest 5, brings
    // the popup.
    Open(0);
    EXPECT_FALSE(popup.inputCover->ActiveSelf()) << "a plain reward";
    Open(5);
    EXPECT_TRUE(popup.inputCover->ActiveSelf()) << "input is blocked at once";
    EXPECT_FALSE(popup.contentsParent->ActiveSelf());
    // 0.8 s is 48 frames; 47 is just before and 49 just after.
    Run(47);
    EXPECT_FALSE(popup.contentsParent->ActiveSelf());
    Run(2);
    EXPECT_TRUE(popup.contentsParent->ActiveSelf()) << "shown 0.8 s later";
    EXPECT_EQ(panel.chestGroup->infos[1].rewardTexture, popup.image->GetTexture());
    EXPECT_EQ("", popup.text->GetText());
    popup.button->Click();
    EXPECT_FALSE(popup.inputCover->ActiveSelf());
    EXPECT_FALSE(popup.contentsParent->ActiveSelf());
}

TEST_F(RewardPanelFixture, TheNoThanksButtonFadesInAfterTheAdButtonsPop) {
    AdRewardUIUnit& unit = MakeAdUnit(canvas.Object());
    int played = 0, declined = 0;
    unit.Init([&] { ++played; }, [&] { ++declined; });
    unit.SetCoinCount(4, 0);
    EXPECT_EQ(std::string(kCoin) + "+4", unit.adRewardButton->Label()->text->GetText());
    EXPECT_EQ(std::string("no thanks") + kCoin + "+0", unit.noThanksButton->Label()->text->GetText());

    Engine::Transform& ad = unit.adRewardButton->GetTransform();
    SceneObject& noThanks = unit.noThanksButton->Object();
    auto* group = noThanks.GetComponent<Engine::CanvasGroup>();
    // Even with a delay of 0 the ad button appears one frame later, not inside StartRoutine.
    unit.StartRoutine(unit.CorDisplay(0.0f));
    EXPECT_FALSE(unit.adRewardButton->Object().ActiveSelf());
    EXPECT_FALSE(noThanks.ActiveSelf());
    Run(1);
    EXPECT_TRUE(unit.adRewardButton->Object().ActiveSelf());
    EXPECT_NEAR(0.59f, ad.LocalScale().x, 1e-4f) << "from half size, with the unit's own pop";
    // Both stay -1 until seen. Counting goes on from frame 2, as one has already run, and the
    // bound of 200 ends the loop if the button never shows.
    int popEnd = -1, shown = -1;
    for (int frame = 2; frame < 200 && shown < 0; ++frame) {
        Run(1);
        if (popEnd < 0 && ad.LocalScale().x == 1.0f) popEnd = frame;
        if (noThanks.ActiveSelf()) shown = frame;
    }
    EXPECT_EQ(23, popEnd);
    // 1.46 s is 87.6 frames, which takes 88 whole frames.
    EXPECT_EQ(88, shown - popEnd) << "1.46 s after the pop";
    EXPECT_EQ(0.0f, group->alpha) << "then fades in";
    Run(60);
    EXPECT_EQ(1.0f, group->alpha);

    unit.adRewardButton->Button()->Click();
    unit.noThanksButton->Button()->Click();
    EXPECT_EQ(1, played);
    EXPECT_EQ(1, declined);
}

TEST_F(RewardPanelFixture, KeysAppearOneAfterAnotherWithAPop) {
    SceneObject& o = Ui("keys", canvas.Object());
    auto& display = o.AddComponent<UnlockKeyDisplay>();
    std::vector<UnlockKeyIndicator*> keys;
    for (int i = 0; i < 4; ++i) {
        SceneObject& k = Ui("key", o);
        auto& key = k.AddComponent<UnlockKeyIndicator>();
        key.objOn = &Ui("on", k);
        key.objOff = &Ui("off", k);
        key.animScaleIn = &k.AddComponent<UIAnimScaleIn>();
        key.animScaleOut = &k.AddComponent<UIAnimScaleOut>();
        display.indicators.emplace_back(&key);
        keys.push_back(&key);
    }
    // One character per key in order, o for held and - for used.
    auto held = [&] {
        std::string s;
        for (UnlockKeyIndicator* k : keys)
            s += k->objOn->ActiveSelf() ? 'o' : '-';
        return s;
    };
    // Three keys in total, the last two of them new: 3 - 2 = 1 is shown at once, the second and
    // third pop in one after the other, and the fourth stays used.
    display.StartRoutine(display.CorSetWithAnim(3, 2));
    EXPECT_EQ("o---", held()) << "the earlier keys at once; the first new one pops in still used";
    Run(7);
    EXPECT_EQ("oo--", held()) << "it turns held halfway";
    Run(40);
    EXPECT_EQ("ooo-", held());
}

TEST(CoinEmojiLabelTest, TextsAroundTheCoinIcon) {
    Engine::Scene scene;
    // This test has no fixture, so it makes its own scene active and clears that at the end,
    // before the local scene is destroyed.
    Engine::Scene::SetActive(&scene);
    SceneObject& o = scene.CreateObject("label");
    auto& label = o.AddComponent<CoinEmojiLabel>();
    label.text = &o.AddComponent<Engine::UiText>();
    const std::string coin = kCoin;
    label.SetCount(7);
    EXPECT_EQ(coin + "7", label.text->GetText());
    label.SetCountWithPlus(50);
    EXPECT_EQ(coin + "+50", label.text->GetText());
    label.SetCountWithBreak(100);
    EXPECT_EQ(coin + "\n100", label.text->GetText());
    label.SetCountWithNoThanks(3);
    EXPECT_EQ("no thanks" + coin + "+3", label.text->GetText());
    // A new tag replaces the icon in texts set afterwards.
    label.SetTag("<sprite=\"Gem\" index=1>");
    label.SetCount(2);
    EXPECT_EQ("<sprite=\"Gem\" index=1>2", label.text->GetText());
    Engine::Scene::SetActive(nullptr);
}

}  // namespace
}  // namespace Fennel::Test
