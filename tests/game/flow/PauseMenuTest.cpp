// The pause menu on the shipped game, driven by real taps and keys.
#include "game/flow/PauseMenu.h"

#include "core/MainUI.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/render/Screen.h"
#include "engine/store/PlayerStore.h"
#include "engine/time/Time.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "game/flow/PlayerSettings.h"
#include "kit/VibrationController.h"

#include "tests/game/flow/FlowFixture.h"

#include <filesystem>
#include <vector>

namespace Fennel::Test {
namespace {

class PauseMenuTest : public FlowFixture {
protected:
    PauseMenu& Menu() { return *session->GetScene().FindObjectOfType<PauseMenu>(true); }
    // A hidden button fails here instead of being tapped in vain at its old place. The ASSERT
    // leaves only this helper, so the test itself runs on after a failure.
    void TapButton(const Engine::Ref<Engine::UiButton>& button) {
        ASSERT_TRUE(button && button->Object().IsActiveInHierarchy()) << "the button is on screen";
        Tap(Engine::UiRect::Of(button->Object()));
    }
    // The key goes down in the current frame and up in the next, and the two frames run here cover
    // both. One call is therefore one full keystroke, and the script is detached afterwards.
    void Key(Engine::Key key) {
        script.Clear();
        script.KeyDown(session->Driver().FrameIndex(), key).KeyUp(session->Driver().FrameIndex() + 1, key);
        session->Driver().script = &script;
        Frames(2);
        session->Driver().script = nullptr;
    }
    // Everything that moves the rival's car, exactly.
    std::vector<float> RivalState() {
        // Position, rotation, velocity and speed go into one list of 11 floats, so two states
        // compare with plain equality and no tolerance. A car without a body reports zero
        // velocity.
        Car& car = *NpcCar();
        const Engine::Vec3 p = car.GetTransform().Position(),
                           v = car.Rb ? car.Rb->Velocity() : Engine::Vec3(0);
        const Engine::Quat r = car.GetTransform().Rotation();
        return {p.x, p.y, p.z, r.x, r.y, r.z, r.w, v.x, v.y, v.z, car.CurrentSpeed};
    }
};

// The race is run twice, once with a pause in the middle and once without. The rival must end in
// exactly the same state, which fails if even one paused frame reaches the simulation or one
// running frame is lost.
TEST_F(PauseMenuTest, PausingStopsTheRaceAndResumingGivesItBackBitForBit) {
    BootShipped();
    TapButton(Get<MainUI>()->StartButton);
    Frames(60);
    TapButton(Menu().PauseButton);  // its press frame runs, its release pauses
    ASSERT_TRUE(Menu().Paused());
    EXPECT_TRUE(Shown(Menu().Menu));
    EXPECT_FALSE(Menu().PauseButton->Object().ActiveSelf());
    const std::vector<float> held = RivalState();
    const double gameTime = Engine::Time::ScaledTime();
    Frames(90);
    EXPECT_EQ(held, RivalState()) << "nothing moves while paused";
    EXPECT_EQ(gameTime, Engine::Time::ScaledTime());
    TapButton(Menu().ResumeButton);  // its press frame is paused, its release resumes
    EXPECT_FALSE(Menu().Paused());
    EXPECT_FALSE(Shown(Menu().Menu));
    Frames(60);
    const std::vector<float> paused = RivalState();
    // Without this, a rival that never moved again would satisfy the comparison with the second
    // run as well.
    ASSERT_NE(held, paused) << "the rival races on after the pause";

    session.reset();
    BootShipped();
    TapButton(Get<MainUI>()->StartButton);
    // The first run had 60 frames, then the press frame of the pause tap, then the release frame
    // of the resume tap, then 60 more: 122 in all. The 90 held frames and the two tap frames spent
    // paused do not count.
    Frames(60 + 2 + 60);  // the same frames of game time, without the pause
    EXPECT_EQ(paused, RivalState());
}

TEST_F(PauseMenuTest, EscapePAndBackPauseAndResumeWhereAPauseIsOffered) {
    BootShipped();
    // Each key must both open and close the pause, so every pass starts and ends unpaused and the
    // next key begins from the same state.
    for (Engine::Key key : {Engine::Key::Escape, Engine::Key::P, Engine::Key::Back}) {
        Key(key);
        EXPECT_TRUE(Menu().Paused()) << "on the build screen";
        Key(key);
        EXPECT_FALSE(Menu().Paused());
    }
    TapButton(Get<MainUI>()->StartButton);
    Key(Engine::Key::Escape);
    EXPECT_TRUE(Menu().Paused()) << "in the race";
    Key(Engine::Key::Escape);
    NpcReachesGoal();
    Frames(2);
    ASSERT_TRUE(Shown(Get<MainUI>()->LoseUI));
    EXPECT_FALSE(Menu().PauseButton->Object().ActiveSelf()) << "no pause over the lose screen";
    // The hidden button alone would not prove the rule, since the keys are another way into the
    // pause; Escape has to be refused here too.
    Key(Engine::Key::Escape);
    EXPECT_FALSE(Menu().Paused());
}

TEST_F(PauseMenuTest, RetryRestartsTheLevelAndQuitAsksTheApplicationToEndBothUnpaused) {
    BootShipped();
    TapButton(Get<MainUI>()->StartButton);
    Frames(30);
    RaiseCounter<> retries(Events().OnRetryButtonClicked);
    TapButton(Menu().PauseButton);
    TapButton(Menu().RetryButton);
    EXPECT_EQ(1, retries.count);
    EXPECT_FALSE(Menu().Paused());
    WaitForLoad();
    EXPECT_TRUE(Shown(Get<MainUI>()->StartUI)) << "the level again, from its build screen";
    EXPECT_FALSE(State().IsIngame);

    // Checked beforehand, so the request seen below can only come from the tap on the quit button.
    ASSERT_FALSE(Engine::AppLifecycle::QuitRequested());
    TapButton(Menu().PauseButton);
    TapButton(Menu().QuitButton);
    EXPECT_TRUE(Engine::AppLifecycle::QuitRequested());
    EXPECT_FALSE(Menu().Paused());
    EXPECT_EQ(R"({"LevelNum":1,"NextLevelList":[],"PrevLevelIndex":1})", StoredRecord())
        << "nothing half-done is saved: the record is the last the rules saved";
}

// Both boots open the same file on disk, so what the second one shows has been through the store.
// The first half changes every setting from its default; the second reads them back and then steps
// two of them past their ends.
TEST_F(PauseMenuTest, SettingsChangedStayAfterARestartUnderKeysOfTheirOwn) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "fennel-pause-settings";
    // A directory left by an interrupted run would hold changed settings, and the default labels
    // expected below would be wrong.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "player.sqlite3";
    auto boot = [&] {
        // The old session goes first, so that two runtimes do not hold the same player file at
        // once.
        session.reset();
        Engine::TemplateLibrary::Global().SetContentRoot(FENNEL_CONTENT_DIR_FOR_TESTS);
        session = std::make_unique<Engine::Runtime>(GameRuntime(Engine::PlayerStore::OpenPlayers(file), 1));
        ASSERT_TRUE(session->LoadScene(kMainScene));
        WaitForLoad();
    };
    boot();
    TapButton(Menu().PauseButton);
    TapButton(Menu().SettingsButton);
    EXPECT_EQ("VIBRATION: ON", Menu().VibrationLabel->text);
    TapButton(Menu().VibrationButton);
    EXPECT_EQ("VIBRATION: OFF", Menu().VibrationLabel->text);
    // Clears requests counted earlier, so the zero below speaks for this one event.
    CommonFennelHC::VibrationController::ResetCounters();
    Events().Vibrate.Invoke(CommonFennelHC::VibrationType::Tiny);
    EXPECT_EQ(0u, CommonFennelHC::VibrationController::RequestCount()) << "off means no vibration";
    EXPECT_EQ("SOUND: 100%", Menu().SoundLabel->text);
    TapButton(Menu().SoundButton);
    EXPECT_EQ("SOUND: 75%", Menu().SoundLabel->text);
    for (int i = 0; i < 4; ++i)
        TapButton(Menu().MusicButton);
    EXPECT_EQ("MUSIC: 0%", Menu().MusicLabel->text) << "100, 75, 50, 25, 0";
    EXPECT_EQ("QUALITY: HIGH", Menu().QualityLabel->text);
    TapButton(Menu().QualityButton);
    // Two taps go from high past medium to low. A third would wrap to high, which the end of the
    // test checks.
    TapButton(Menu().QualityButton);
    EXPECT_EQ("QUALITY: LOW", Menu().QualityLabel->text);
    EXPECT_EQ(0.5f, Engine::Screen::RenderScale()) << "the 3D view at half the resolution at once";
    EXPECT_TRUE(Engine::Screen::ReducedShadows()) << "and its shadows reduced";

    // The render scale and shadows are global and outlive the session. Putting them back here
    // means the 0.5 after the second boot must come from the stored choice, not from what the
    // first session left.
    Engine::Screen::Reset();
    boot();
    EXPECT_EQ(0.5f, Engine::Screen::RenderScale()) << "and again after the restart";
    EXPECT_TRUE(Engine::Screen::ReducedShadows());
    EXPECT_EQ("low", Engine::PlayerStore::Active().GetString(PlayerSettings::kQualityKey));
    EXPECT_EQ("75", Engine::PlayerStore::Active().GetString(PlayerSettings::kSoundKey));
    EXPECT_EQ(0.0f, PlayerSettings::MusicVolume());
    EXPECT_EQ("off", Engine::PlayerStore::Active().GetString(PlayerSettings::kVibrationKey));
    EXPECT_EQ(std::string::npos, StoredRecord().find("Vibration")) << "the save record keeps its own format";
    Events().Vibrate.Invoke(CommonFennelHC::VibrationType::Tiny);
    EXPECT_EQ(0u, CommonFennelHC::VibrationController::RequestCount()) << "still off after the restart";
    TapButton(Menu().PauseButton);
    TapButton(Menu().SettingsButton);
    EXPECT_EQ("VIBRATION: OFF", Menu().VibrationLabel->text);
    EXPECT_EQ("SOUND: 75%", Menu().SoundLabel->text);
    TapButton(Menu().MusicButton);
    EXPECT_EQ("MUSIC: 100%", Menu().MusicLabel->text) << "round to the top";
    TapButton(Menu().QualityButton);
    EXPECT_EQ("QUALITY: HIGH", Menu().QualityLabel->text) << "round to the top";
    EXPECT_EQ(1.0f, Engine::Screen::RenderScale());
    EXPECT_FALSE(Engine::Screen::ReducedShadows());
    // The session's store uses the file in this directory, so it is dropped before the directory
    // is removed.
    session.reset();
    std::filesystem::remove_all(dir);
}

// A machine that draws slowly starts the game at a lower quality; the player's
// own choice is kept over it, and the menu shows what is in use.
TEST_F(PauseMenuTest, ASlowRendererStartsLowerAndAChosenQualityWinsOverIt) {
    struct Case {
        bool software;
        int cores, width, height;
        PlayerSettings::Quality quality;
    };
    using Q = PlayerSettings::Quality;
    // With a GPU the answer is high even on 2 cores. In software the cores are weighed against the
    // pixels: 720x1280 is about 0.92 million and 1080x1920 about 2.07 million, 2.25 times as many.
    // So 15 cores give medium on the small screen (16 per million) but low on the large one (7 per
    // million), and high, reached by 18 cores on the small screen, is met by 41 on the large.
    const Case cases[] = {
        {false, 2, 1080, 1920, Q::High}, {true, 18, 720, 1280, Q::High},  {true, 15, 720, 1280, Q::Medium},
        {true, 8, 720, 1280, Q::Medium}, {true, 7, 720, 1280, Q::Low},    {true, 1, 720, 1280, Q::Low},
        {true, 15, 1080, 1920, Q::Low},  {true, 41, 1080, 1920, Q::High}, {true, 19, 1080, 1920, Q::Medium},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.quality, PlayerSettings::DefaultQualityFor(c.software, c.cores, c.width * c.height))
            << (c.software ? "software, " : "GPU, ") << c.cores << " cores, " << c.width << "x" << c.height;
    }

    PlayerSettings::SetDefaultQuality(PlayerSettings::Quality::Medium);
    auto boot = [&](const std::string& stored) {
        session.reset();
        Engine::TemplateLibrary::Global().SetContentRoot(FENNEL_CONTENT_DIR_FOR_TESTS);
        session = std::make_unique<Engine::Runtime>(GameRuntime(Engine::PlayerStore::InMemory(), 1));
        // The choice is written after the runtime has its fresh in-memory store but before the
        // scene loads, so loading finds it as it would a choice from an earlier run. An empty
        // argument leaves the key unset.
        if (!stored.empty()) Engine::PlayerStore::Active().SetString(PlayerSettings::kQualityKey, stored);
        ASSERT_TRUE(session->LoadScene(kMainScene));
        WaitForLoad();
    };
    boot("");
    EXPECT_EQ(0.75f, Engine::Screen::RenderScale()) << "nothing chosen: the machine's default";
    TapButton(Menu().PauseButton);
    TapButton(Menu().SettingsButton);
    EXPECT_EQ("QUALITY: MEDIUM", Menu().QualityLabel->text);
    // The machine's default is still medium here, so a scale of 1 shows that the stored choice
    // wins.
    boot("high");
    EXPECT_EQ(1.0f, Engine::Screen::RenderScale()) << "the player's choice";
    // The default quality and the render scale are shared by the whole process; left at medium,
    // they would carry over into later tests.
    PlayerSettings::SetDefaultQuality(PlayerSettings::Quality::High);
    Engine::Screen::SetRenderScale(1.0f);
}

// Both answers are tried in turn: no goes back to the settings with the save untouched, yes clears
// it, ends the pause and loads the level again.
TEST_F(PauseMenuTest, ResettingTheProgressAsksFirstThenStartsAgainFromTheTutorial) {
    BootShipped();
    TapButton(Menu().PauseButton);
    TapButton(Menu().SettingsButton);
    TapButton(Menu().ResetButton);
    EXPECT_TRUE(Shown(Menu().ConfirmPanel));
    TapButton(Menu().ConfirmNo);
    EXPECT_TRUE(Shown(Menu().SettingsPanel));
    EXPECT_EQ(1, Save().LevelNum) << "kept";

    TapButton(Menu().ResetButton);
    TapButton(Menu().ConfirmYes);
    EXPECT_FALSE(Menu().Paused());
    // Read before the load is waited for, so the cleared record must already be written when the
    // tap returns.
    EXPECT_EQ(R"({"LevelNum":0,"NextLevelList":[],"PrevLevelIndex":0})", StoredRecord());
    WaitForLoad();
    // LevelNum counts from 0 and the level's ID from 1, so the cleared record's 0 is level 1.
    EXPECT_EQ(1, CurrentLevel()->ID) << "the first level";
    Events().OnStartButtonClicked.Invoke();
    EXPECT_TRUE(State().IsInTutorial) << "with its tutorial";
}

}  // namespace
}  // namespace Fennel::Test
