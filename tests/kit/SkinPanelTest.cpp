/*
 * Drives a skin panel of three swipeable pages with scripted pointer input and checks which page
 * it settles on, what its buttons show and which callbacks fire. A swipe goes from the script
 * through the DragArea to the SwipePage, which moves the strip and, when a glide ends, calls back
 * into the PanelSkin for title and price. Most tests call Begin() first, then queue input by frame
 * number and run the frames that play it; results gather in `calls`, `fixes` and the log. The last
 * two use the sample owner, and a DragArea alone with hand-made events.
 */
#include "kit/ui/DragArea.h"
#include "kit/ui/PanelSkin.h"
#include "kit/ui/PanelSkinButton.h"
#include "kit/ui/PanelSkinButtonGroup.h"
#include "kit/ui/PanelSkinTestManager.h"
#include "kit/ui/SwipePage.h"

#include "engine/ui/PointerEvent.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiRawImage.h"
#include "engine/ui/UiRectMask.h"
#include "engine/ui/UiText.h"

#include "tests/engine/ui/UiFixture.h"

#include <map>

namespace Fennel::Test {
namespace {

using namespace CommonFennelHC::UI;
using Engine::SceneObject;
using Engine::Vec2;
using SkinInfo = PanelSkinInfo::SkinInfo;

constexpr float kPage = 300.0f;  // canvas units; the canvas is at 1 pixel per unit
// With page 0 at the screen's centre (360, 640), this is 50 to the left of it. The 90 wide buttons
// at x -100 and 0 end at -55 and begin at -45, so a press here hits neither.
const Vec2 kGap(310, 640);       // a point of page 0 between its buttons
// Centre of button 0: 100 left of and 60 above the screen's centre. The same point lies on the
// first button of whichever page is current.
const Vec2 kFirstSkin(260, 700);

// A skin panel in code: a 300 x 400 viewport at the screen's centre with a
// pager of three pages of six buttons, three dots, a title and the buttons.
class SkinPanelTest : public UiFixture {
protected:
    // Runs after the members at the end of the class are set up, so panel and pager already sit on
    // panelObject and only need their references filled in.
    SkinPanelTest() {
        driver.script = &script;
        SceneObject& viewport = Ui("viewport", panelObject, Vec2(0), Vec2(kPage, 400));
        viewport.AddComponent<Engine::UiImage>().colour = Engine::Rgba{1, 1, 1, 0.1f};
        viewport.AddComponent<Engine::UiRectMask>();
        pager.dragArea = &viewport.AddComponent<DragArea>();
        pager.sampleUnitRect = viewport.GetComponent<Engine::UiRect>();
        SceneObject& strip = Ui("strip", viewport, Vec2(0), Vec2(kPage, 400));
        pager.rectsParentRectTran = strip.GetComponent<Engine::UiRect>();
        // Groups and dots are appended in page order, so index n of either list belongs to page n.
        // The pages lie at x -300, 0 and 300, which puts page 1 at the strip's centre.
        for (int page = 0; page < 3; ++page) {
            SceneObject& p =
                Ui("page", strip, Vec2(kPage * static_cast<float>(page - 1), 0), Vec2(kPage, 400));
            auto& group = p.AddComponent<PanelSkinButtonGroup>();
            for (int i = 0; i < 6; ++i)
                group.skinButtons.emplace_back(&MakeSkinButton(p, i));
            panel.skinBtnGroupList.emplace_back(&group);
            auto& dot =
                Ui("dot", panelObject, Vec2(-40 + 40 * page, -300), Vec2(20)).AddComponent<Engine::UiImage>();
            // Every dot starts opaque, so an alpha of 0.5 seen later must come from the code under
            // test.
            dot.colour = Engine::Rgba{0.2f, 0.4f, 0.9f, 1};
            pager.indicatorList.emplace_back(&dot);
        }
        panel.swipePage = &pager;
        panel.titleText = &Ui("title", panelObject, Vec2(0, 400)).AddComponent<Engine::UiText>();
        panel.randomUnlockButton = &CoinButton("unlock", Vec2(-150, -450));
        panel.adButton = &CoinButton("ad", Vec2(150, -450));
        panel.backButton = &Button(Ui("back", panelObject, Vec2(-300, 550)));
    }

    SceneObject& Ui(const std::string& name, SceneObject& parent, Vec2 position = Vec2(0),
                    Vec2 size = Vec2(90)) {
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
    CoinEmojiButton& CoinButton(const std::string& name, Vec2 position) {
        SceneObject& o = Ui(name, panelObject, position);
        auto& b = o.AddComponent<CoinEmojiButton>();
        b.button = &Button(o);
        SceneObject& label = Ui(name + " label", o);
        auto& l = label.AddComponent<CoinEmojiLabel>();
        l.text = &label.AddComponent<Engine::UiText>();
        b.coinEmojiLabel = &l;
        return b;
    }
    PanelSkinButton& MakeSkinButton(SceneObject& page, int i) {
        // Three columns 100 apart in two rows: button 4 gets x = -100 + 100 * 1 = 0 and, being
        // past index 2, y = -60.
        SceneObject& o =
            Ui("skin", page, Vec2(-100.0f + 100.0f * static_cast<float>(i % 3), i < 3 ? 60.0f : -60.0f));
        auto& b = o.AddComponent<PanelSkinButton>();
        b.button = &Button(o);
        auto part = [&](const char* name) -> SceneObject& {
            SceneObject& child = Ui(name, o);
            // The overlays lie on top of the button; as raycast targets they would take the press
            // meant for it.
            child.AddComponent<Engine::UiImage>().raycastTarget = false;
            return child;
        };
        b.objBackLock = &part("lock back");
        b.objBackUnlock = &part("unlock back");
        b.imageSkin = &Ui("picture", o).AddComponent<Engine::UiRawImage>();
        b.imageSkin->raycastTarget = false;
        b.objCover = &part("cover");
        return b;
    }

    // Titles and costs are indexed by page: page 1 is "Epic" and costs 200. The type and page
    // counts have to match the three pages of six that the constructor and Skins() build.
    PanelSkinInfo::BaseInfo Base() {
        PanelSkinInfo::BaseInfo base;
        base.titles = {"Normal", "Epic", "Legend"};
        base.unlockCosts = {100, 200, 300};
        base.adWatchCoinCount = 50;
        base.canAdWatch = true;
        base.skinTypeNum = 3;
        base.skinNumPerPage = 6;
        return base;
    }
    // Ids run on across the pages: page 1, button 0 gives 1 * 6 + 0 + 1 = 7. On each page the
    // first skin is owned and equipped, the second only owned, the rest locked.
    std::map<int, std::vector<SkinInfo>> Skins(int perPage = 6) {
        std::map<int, std::vector<SkinInfo>> skins;
        for (int page = 0; page < 3; ++page) {
            for (int i = 0; i < perPage; ++i)
                skins[page].emplace_back(page * 6 + i + 1, nullptr, i == 0, i < 2);
        }
        return skins;
    }
    void Begin() {
        panel.Init();
        PanelSkinInfo::CallBack cb;
        cb.cbRandomUnlockBtn = [this](int page) { calls.Add("unlock " + std::to_string(page)); };
        cb.cbSkinBtn = [this](int id) { calls.Add("skin " + std::to_string(id)); };
        cb.cbBackBtn = [this] { calls.Add("back"); };
        cb.cbAdWatch = [this] { calls.Add("ad"); };
        panel.Setup(Base(), Skins(), cb);
        fixes.clear();
        // A copy of the panel's own callback, taken before the field is replaced. The wrapper
        // records the page and then passes it on, so the title still changes; calling pager.cbFix
        // from inside the wrapper would make it call itself without end.
        auto panelFix = pager.cbFix;
        pager.cbFix = [this, panelFix](int page) {
            fixes.push_back(page);
            panelFix(page);
        };
    }
    // At rest this is 300 * (1 - page): 300 for page 0, 0 for page 1 and -300 for page 2.
    float StripX() { return pager.rectsParentRectTran->GetTransform().LocalPosition().x; }
    std::vector<float> Alphas() {
        std::vector<float> a;
        for (const auto& dot : pager.indicatorList)
            a.push_back(dot->colour.a);
        return a;
    }
    // Presses at `from`, moves by the steps (x only), releases where it is.
    void Swipe(Vec2 from, const std::vector<float>& steps) {
        // The next frame to run, so the gesture starts at once however many frames have gone
        // before.
        uint64_t f = driver.FrameIndex();
        script.Press(f, from);
        Vec2 at = from;
        for (float s : steps) {
            at.x += s;
            script.Move(++f, at);
        }
        script.Release(++f, at);
        // One frame for the press, one per step and one for the release: three steps take five
        // frames.
        Run(steps.size() + 2);
    }
    // Each frame leaves about 0.268 of a glide's remaining distance, so after 30 frames next to
    // nothing is left even of a full page.
    void Settle() { Run(30); }

    // Declared before the two components because their initialisers use it: members are set up in
    // declaration order.
    SceneObject& panelObject = Ui("panel", MakeCanvas("canvas").Object(), Vec2(0), Vec2(720, 1280));
    PanelSkin& panel = panelObject.AddComponent<PanelSkin>();
    SwipePage& pager = panelObject.AddComponent<SwipePage>();
    std::vector<int> fixes;
};

TEST_F(SkinPanelTest, PagesAreLaidOutSideBySideWithTheCurrentDotOpaque) {
    Begin();
    ASSERT_EQ(3, pager.PageCount());
    EXPECT_EQ(Engine::Vec3(kPage, 0, 0), pager.fixPosList[0]) << "page 0 has the largest x";
    EXPECT_EQ(Engine::Vec3(0, 0, 0), pager.fixPosList[1]);
    EXPECT_EQ(Engine::Vec3(-kPage, 0, 0), pager.fixPosList[2]);
    EXPECT_FLOAT_EQ(kPage * 3, pager.rectsParentRectTran->Size().x);
    EXPECT_FLOAT_EQ(kPage, StripX());
    EXPECT_EQ((std::vector<float>{1, 0.5f, 0.5f}), Alphas());
    // Passing false jumps instead of gliding, so dots and strip are right at once, without a frame
    // run in between.
    pager.ShowPage(1, false);
    EXPECT_EQ((std::vector<float>{0.5f, 1, 0.5f}), Alphas());
    EXPECT_FLOAT_EQ(0.0f, StripX());
    EXPECT_TRUE(fixes.empty()) << "a jump is no glide";
}

TEST_F(SkinPanelTest, OnlyALastStepOfMoreThanSevenPixelsIsAFlick) {
    struct Case {
        float lastStep;
        int page;
    };
    Begin();
    // The cases share one panel, so each starts where the last one ended and their order matters.
    // A swipe covers at most 28 of the 150 pixels that make half a page, so only the size of the
    // last step can turn it.
    for (const Case& c : {Case{-7, 0}, Case{-8, 1}, Case{7, 1}, Case{8, 0}}) {
        // The first two start on page 0, the others on page 1: a step right goes back.
        Swipe(kGap, {c.lastStep < 0 ? -10.0f : 10.0f, c.lastStep < 0 ? -10.0f : 10.0f, c.lastStep});
        Settle();
        EXPECT_EQ(c.page, pager.currIndex) << "last step " << c.lastStep;
        EXPECT_FLOAT_EQ(pager.fixPosList[static_cast<size_t>(c.page)].x, StripX());
        // A swipe that turns no page still glides back and reports its page. back() needs a list
        // that is not empty.
        ASSERT_FALSE(fixes.empty());
        EXPECT_EQ(c.page, fixes.back());
    }
}

TEST_F(SkinPanelTest, EachDragDecidesItsOwnFlick) {
    Begin();
    // The last step of 12 is a flick and turns to page 1.
    Swipe(kGap, {-10, -10, -12});
    Settle();
    ASSERT_EQ(1, pager.currIndex);
    // Just past the drag threshold: the drag begins and ends without a step of its
    // own, so the flick of the drag before must not count again.
    Swipe(kGap, {6});
    Settle();
    // Counting the old step of -12 again would have turned to page 2.
    EXPECT_EQ(1, pager.currIndex);
    EXPECT_FLOAT_EQ(pager.fixPosList[1].x, StripX());
}

TEST_F(SkinPanelTest, APressThatTurnsIntoADragIsNoPressButTheNextTapIs) {
    Begin();
    // The 8 pixels to the left pass the drag threshold, which must rule out a click even though
    // the pointer comes back over the button it pressed. The 8 to the right are a flick, but there
    // is no page before page 0.
    Swipe(kFirstSkin, {-8, 8});  // released over the same skin
    Settle();
    EXPECT_EQ(0, pager.currIndex);
    EXPECT_TRUE(calls.calls.empty());
    script.Tap(driver.FrameIndex(), kFirstSkin);
    Run(3);
    EXPECT_EQ((std::vector<std::string>{"skin 1"}), calls.calls);
}

TEST_F(SkinPanelTest, AFlickRightOnTheFirstPageGlidesBackToIt) {
    Begin();
    Swipe(kGap, {10, 10, 12});
    EXPECT_EQ(0, pager.currIndex);
    // The distance still to go once the release frame has run. The ratio below does not depend on
    // how far the drag got, only on the share that one more frame leaves: 1 - 0.7318.
    const float start = StripX() - kPage;
    Run(1);
    EXPECT_NEAR(0.268192f, (StripX() - kPage) / start, 1e-3f) << "each frame covers 73.18 % of the rest";
    Settle();
    EXPECT_FLOAT_EQ(kPage, StripX());
    // One entry: the end of the glide is reported once, not again in the later frames at rest.
    EXPECT_EQ((std::vector<int>{0}), fixes);
    EXPECT_EQ("Normal", panel.titleText->GetText()) << "the title follows the glide's end";
}

TEST_F(SkinPanelTest, ReleasingHalfwaySettlesOnTheLowerPage) {
    Begin();
    // 14 * -10 plus 2 * -5 is -150, half of a 300 wide page. The last steps are only 5 so that the
    // release is no flick and the position alone decides.
    std::vector<float> halfway(14, -10.0f);
    halfway.insert(halfway.end(), {-5.0f, -5.0f});
    Swipe(kGap, halfway);  // released halfway between pages 0 and 1
    Settle();
    EXPECT_EQ(0, pager.currIndex);
    pager.ShowPage(1, false);
    Swipe(kGap, halfway);
    Settle();
    EXPECT_EQ(1, pager.currIndex) << "halfway between pages 1 and 2";
    // Gliding back to the page it started from refreshes the panel too: title and price are those
    // of index 1.
    EXPECT_EQ("Epic", panel.titleText->GetText());
    EXPECT_EQ(std::string(CoinEmojiLabel::CoinTag) + "\n200",
              panel.randomUnlockButton->Label()->text->GetText());
}

TEST_F(SkinPanelTest, ADragThatStartsOnASkinMovesThePagesAndPressesNothing) {
    Begin();
    Swipe(kFirstSkin, {-10, -10, -20});
    Settle();
    EXPECT_EQ(1, pager.currIndex);
    EXPECT_TRUE(calls.calls.empty());
    script.Tap(driver.FrameIndex(), kFirstSkin);  // now the first skin of page 1
    Run(3);
    // The same screen point gives id 7 instead of 1, since the strip has moved on by one page.
    EXPECT_EQ((std::vector<std::string>{"skin 7"}), calls.calls);
}

TEST_F(SkinPanelTest, RandomUnlockWaitsForTheDragToEnd) {
    Begin();
    uint64_t f = driver.FrameIndex();
    // Frames f to f + 2 put the finger down and start the drag. Frame f + 3 has no event and the
    // release waits until f + 4, which leaves room to try the button in mid-drag.
    script.Press(f, kGap)
        .Move(f + 1, kGap + Vec2(-10, 0))
        .Move(f + 2, kGap + Vec2(-12, 0))
        .Release(f + 4, kGap);
    Run(3);
    ASSERT_TRUE(pager.IsDraging());
    // Clicks the button directly, as the scripted finger is still busy dragging.
    panel.randomUnlockButton->Button()->Click();
    EXPECT_TRUE(calls.calls.empty());
    // Plays f + 3 and then f + 4, the release.
    Run(2);
    EXPECT_FALSE(pager.IsDraging());
    panel.randomUnlockButton->Button()->Click();
    EXPECT_EQ((std::vector<std::string>{"unlock 0"}), calls.calls);
}

TEST_F(SkinPanelTest, ButtonsShowLockedUnlockedAndEquippedSkins) {
    Begin();
    // The three looks come from the first three entries of page 0 in Skins(). The lock background
    // alone does not mean locked, since an owned skin has it too; the cover and the disabled
    // button tell the two apart.
    const PanelSkinButtonGroup& page = *panel.skinBtnGroupList[0];
    const PanelSkinButton& equipped = *page.skinButtons[0];
    const PanelSkinButton& owned = *page.skinButtons[1];
    const PanelSkinButton& locked = *page.skinButtons[2];
    EXPECT_TRUE(equipped.objBackUnlock->ActiveSelf());
    EXPECT_FALSE(equipped.objBackLock->ActiveSelf());
    EXPECT_FALSE(equipped.objCover->ActiveSelf());
    EXPECT_FALSE(owned.objBackUnlock->ActiveSelf()) << "only the equipped skin has the unlock background";
    EXPECT_TRUE(owned.objBackLock->ActiveSelf());
    EXPECT_FALSE(owned.objCover->ActiveSelf());
    EXPECT_TRUE(owned.button->interactable);
    EXPECT_TRUE(locked.objCover->ActiveSelf());
    EXPECT_FALSE(locked.button->interactable);
    EXPECT_EQ(std::string(CoinEmojiLabel::CoinTag) + "+50", panel.adButton->Label()->text->GetText());
}

TEST_F(SkinPanelTest, APageOfTheWrongLengthIsReportedAndStillUsed) {
    // Begin() would pass the full lists, so this test sets the panel up itself with a shortened
    // one.
    panel.Init();
    auto skins = Skins();
    // Page 2 keeps five of the six skins that Base() announces.
    skins[2].pop_back();
    panel.Setup(Base(), skins, {});
    EXPECT_EQ(1u, log.Count(Engine::LogLevel::Error,
                            "スキン情報数エラー スキンタイプインデックス:2 スキン情報数:5"));
    EXPECT_EQ(5u, panel.skinBtnGroupList[2]->skinInfos.size());
}

TEST_F(SkinPanelTest, TheSampleOwnerUnlocksPaysEquipsAndWatchesAds) {
    // The owner does the setting up that Begin() does in other tests, and one frame is enough for
    // it.
    auto& owner = Make("owner").AddComponent<CommonFennelHC::UI::Test::PanelSkinTestManager>();
    owner.panelSkin = &panel;
    Run(1);
    EXPECT_EQ((std::vector<int>{1}), owner.havingSkinIds);
    EXPECT_TRUE(panel.skinBtnGroupList[0]->skinButtons[0]->objBackUnlock->ActiveSelf()) << "skin 1 equipped";
    EXPECT_EQ(18u, panel.skinBtnGroupList[0]->skinInfos.size() * 3);

    Engine::UiButton& unlock = *panel.randomUnlockButton->Button();
    EXPECT_TRUE(unlock.interactable);
    unlock.Click();
    // The first page costs 100, so the owner began with 1000. Skin 1 and the one just unlocked
    // make two owned.
    EXPECT_EQ(900, owner.currCoinCount);
    EXPECT_EQ(2, owner.OwnedOnPage(0));

    panel.skinBtnGroupList[0]->skinButtons[0]->button->Click();
    EXPECT_TRUE(log.Contains("装着スキン変更 skinId:1"));

    Engine::UiButton& ad = *panel.adButton->Button();
    EXPECT_TRUE(ad.interactable);
    ad.Click();
    EXPECT_EQ(950, owner.currCoinCount);
    EXPECT_TRUE(log.Contains("広告再生処理を開始する"));
    EXPECT_FALSE(ad.interactable) << "one ad per stage";

    Engine::UiButton& equip = *panel.skinBtnGroupList[0]->skinButtons[0]->button;
    // One coin short of the price. Writing the field does not refresh the panel, hence the click
    // that follows.
    owner.currCoinCount = 99;
    equip.Click();  // any change sets the panel up again
    EXPECT_FALSE(unlock.interactable) << "the page costs 100";
    // Two skins are owned, so four more unlocks complete the page. Equipping first makes the panel
    // take in the new coins; in the first round the unlock button is still disabled from the 99.
    for (int i = 0; i < 4; ++i) {
        owner.currCoinCount = 1000;
        equip.Click();
        unlock.Click();
    }
    EXPECT_EQ(6, owner.OwnedOnPage(0));
    // 1000 - 100 leaves 900 coins, enough for another unlock, so only the full page can have
    // disabled the button.
    EXPECT_FALSE(unlock.interactable) << "every skin of the page is owned";

    panel.backButton->Click();
    EXPECT_TRUE(log.Contains("戻るボタン押下"));
    EXPECT_FALSE(panelObject.ActiveSelf());
}

// Takes one area through three stages: off, on without a begin, and on with skipping permitted.
// The counters are not reset in between, so the final 1 and 1 also show that the earlier events
// were dropped.
TEST(DragAreaTest, HandlersNeedABeginUnlessSkippingIsPermittedAndNothingRunsWhileOff) {
    Engine::Scene scene;
    Engine::Scene::SetActive(&scene);
    auto& area = scene.CreateObject("area").AddComponent<DragArea>();
    int drags = 0, ends = 0;
    area.onDraging.push_back([&](Engine::Vec3, Engine::Vec3) { ++drags; });
    area.cbDragEnd = [&](Engine::Vec3) { ++ends; };
    Engine::PointerEvent e;
    area.OnDrag(e);
    EXPECT_EQ(0, drags) << "switched off";
    area.SetEnable(true);
    area.OnDrag(e);
    area.OnEndDrag(e);
    EXPECT_EQ(0, drags + ends) << "no begin";
    area.PermitSkipSequenceCallback(true);
    area.OnDrag(e);
    area.OnEndDrag(e);
    EXPECT_EQ(1, drags);
    EXPECT_EQ(1, ends);
    // There is no fixture to do this: the scene lives on the stack, and the engine would otherwise
    // keep a pointer to it after the test returns.
    Engine::Scene::SetActive(nullptr);
}

}  // namespace
}  // namespace Fennel::Test
