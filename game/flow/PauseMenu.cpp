/*
 * Runs the pause menu: buttons and keys lead to small methods that stop or restart the game clock,
 * switch the menu's page, or change a setting and rewrite its label. The flag paused_ and the
 * clock change together in Pause and Resume, and the ways out of the menu go through Resume. The
 * settings themselves live in PlayerSettings; the labels are refreshed from there after a change,
 * so nothing is stored twice.
 */
#include "game/flow/PauseMenu.h"

#include "core/Singleton.h"
#include "engine/input/Input.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/time/Time.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "game/data/GameScreens.h"
#include "game/flow/PlayerSettings.h"

#include <cmath>
#include <string>

namespace Fennel {
namespace {

using Click = Engine::Delegate<void()>;

bool PauseKeyDown() {
    return Engine::Input::GetKeyDown(Engine::Key::Escape) || Engine::Input::GetKeyDown(Engine::Key::P) ||
           Engine::Input::GetKeyDown(Engine::Key::Back);
}

}  // namespace

void PauseMenu::OnCreate() {
    // Each reference is optional: a menu built without one of these buttons lacks that action and
    // the rest still works.
    if (PauseButton) PauseButton->AddListener(Click::Bind<&PauseMenu::Show>(this));
    if (ResumeButton) ResumeButton->AddListener(Click::Bind<&PauseMenu::Resume>(this));
    if (RetryButton) RetryButton->AddListener(Click::Bind<&PauseMenu::Retry>(this));
    if (QuitButton) QuitButton->AddListener(Click::Bind<&PauseMenu::Quit>(this));
    if (SettingsButton) SettingsButton->AddListener(Click::Bind<&PauseMenu::OpenSettings>(this));
    if (VibrationButton) VibrationButton->AddListener(Click::Bind<&PauseMenu::ToggleVibration>(this));
    if (QualityButton) QualityButton->AddListener(Click::Bind<&PauseMenu::NextQuality>(this));
    if (SoundButton) SoundButton->AddListener(Click::Bind<&PauseMenu::NextSoundVolume>(this));
    if (MusicButton) MusicButton->AddListener(Click::Bind<&PauseMenu::NextMusicVolume>(this));
    if (ResetButton) ResetButton->AddListener(Click::Bind<&PauseMenu::AskReset>(this));
    if (BackButton) BackButton->AddListener(Click::Bind<&PauseMenu::CloseSettings>(this));
    if (ConfirmYes) ConfirmYes->AddListener(Click::Bind<&PauseMenu::ConfirmReset>(this));
    if (ConfirmNo) ConfirmNo->AddListener(Click::Bind<&PauseMenu::CancelReset>(this));
    if (Menu) Menu->SetActive(false);
    PlayerSettings::ApplyRenderQuality();  // as the player left it
}

void PauseMenu::ShowPage(const Engine::Ref<Engine::SceneObject>& page) {
    for (const Engine::Ref<Engine::SceneObject>* p : {&PausePanel, &SettingsPanel, &ConfirmPanel}) {
        // Showing one page hides the other two, so two pages are not up together. An unset page
        // hides those that exist.
        if (*p) (*p)->SetActive(p->Get() == page.Get());
    }
}

void PauseMenu::ShowVibration() {
    if (VibrationLabel)
        VibrationLabel->SetText(PlayerSettings::Vibration() ? "VIBRATION: ON" : "VIBRATION: OFF");
}

void PauseMenu::ShowSettings() {
    ShowVibration();
    // Rounds to a whole percentage, so 0.75 reads "75%".
    auto percent = [](float v) { return std::to_string(int(std::lround(v * 100.0f))) + "%"; };
    if (SoundLabel) SoundLabel->SetText("SOUND: " + percent(PlayerSettings::SoundVolume()));
    if (MusicLabel) MusicLabel->SetText("MUSIC: " + percent(PlayerSettings::MusicVolume()));
    if (QualityLabel)
        QualityLabel->SetText(std::string("QUALITY: ") +
                              PlayerSettings::QualityName(PlayerSettings::RenderQuality()));
}

void PauseMenu::OpenSettings() {
    // The labels are filled before the page appears, so it does not show old values.
    ShowSettings();
    ShowPage(SettingsPanel);
}

void PauseMenu::ToggleVibration() {
    PlayerSettings::SetVibration(!PlayerSettings::Vibration());
    ShowVibration();
}

void PauseMenu::NextQuality() {
    using Q = PlayerSettings::Quality;
    const Q now = PlayerSettings::RenderQuality();
    // Steps down from high to medium to low, and from low back to high.
    PlayerSettings::SetRenderQuality(now == Q::High ? Q::Medium : now == Q::Medium ? Q::Low : Q::High);
    ShowSettings();
}

void PauseMenu::NextSoundVolume() {
    PlayerSettings::SetSoundVolume(PlayerSettings::NextVolumeStep(PlayerSettings::SoundVolume()));
    ShowSettings();
}

void PauseMenu::NextMusicVolume() {
    PlayerSettings::SetMusicVolume(PlayerSettings::NextVolumeStep(PlayerSettings::MusicVolume()));
    ShowSettings();
}

void PauseMenu::AskReset() {
    ShowPage(ConfirmPanel);
}

void PauseMenu::CancelReset() {
    ShowPage(SettingsPanel);
}

void PauseMenu::ConfirmReset() {
    // The reset comes before the retry, so whatever answers the retry finds the progress already
    // cleared.
    PlayerSettings::ResetProgress();
    Retry();  // the first level again, from its build screen
}

void PauseMenu::CloseSettings() {
    ShowPage(PausePanel);
}

void PauseMenu::OnDestroy() {
    // The clock outlives this component: if the menu were destroyed during a pause without this,
    // the game would stay stopped. A pause that this menu did not make is left alone.
    if (paused_) Engine::Time::Clock().SetPaused(false);
}

bool PauseMenu::Offered() const {
    return GameScreens::BuildOrRaceShown();
}

void PauseMenu::Show() {
    (void)Pause();
}

bool PauseMenu::Pause() {
    // A second call while paused also returns false and leaves the open page as it is.
    if (paused_ || !Offered()) return false;
    paused_ = true;
    Engine::Time::Clock().SetPaused(true);
    // The page is chosen before the menu appears, so it opens on the pause page even if it was
    // last closed from the settings.
    ShowPage(PausePanel);
    if (Menu) Menu->SetActive(true);
    return true;
}

void PauseMenu::Resume() {
    // Retry and Quit call this whether or not the menu is up; the check keeps them from restarting
    // a clock that something else has stopped.
    if (!paused_) return;
    paused_ = false;
    Engine::Time::Clock().SetPaused(false);
    if (Menu) Menu->SetActive(false);
}

void PauseMenu::Retry() {
    // The clock must run again before the event goes out, because waits in routines stand still
    // during a pause and a level load started by the retry would hang.
    Resume();
    Singleton::Events().OnRetryButtonClicked.Invoke();
}

void PauseMenu::Quit() {
    Resume();
    Engine::AppLifecycle::RequestQuit();
}

void PauseMenu::Update() {
    // The keys toggle, and work from the settings and confirmation pages too: there they close the
    // whole menu instead of going back one page. This relies on Update still being called while
    // the clock is stopped.
    if (PauseKeyDown()) {
        if (paused_)
            Resume();
        else
            (void)Pause();
    }
    // The button is there while a pause is on offer and none is on.
    if (PauseButton) {
        const bool show = !paused_ && Offered();
        // Compared first, so SetActive is called on a change and not in each frame.
        if (PauseButton->Object().ActiveSelf() != show) PauseButton->Object().SetActive(show);
    }
}

}  // namespace Fennel
