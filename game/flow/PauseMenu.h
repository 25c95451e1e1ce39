#pragma once
// The pause menu, the game's own addition around the rules. The pause button on
// the build and race screens, the Escape, P and Back keys pause the game: its
// clock stops (no game time, no physics steps, no routine waits run on) while
// the menu offers resume, retry, settings and quit. Resuming gives the game
// back the very frame it paused in. Retry is the retry button's channel; quit
// asks the application to end, which saves nothing the rules have not saved
// already. The settings turn vibration on and off and reset the progress, after
// a confirmation (see PlayerSettings).

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace Engine {
class UiButton;
class UiText;
}  // namespace Engine

namespace Fennel {

class PauseMenu final : public Engine::Component {
public:
    PauseMenu() { ReceiveFrameCallbacks(Engine::kUpdate); }

    Engine::Ref<Engine::UiButton> PauseButton;  // shown on the build and race screens
    Engine::Ref<Engine::SceneObject> Menu;      // the whole menu, over everything
    Engine::Ref<Engine::UiButton> ResumeButton;
    Engine::Ref<Engine::UiButton> RetryButton;
    Engine::Ref<Engine::UiButton> QuitButton;
    Engine::Ref<Engine::SceneObject> PausePanel;  // the pause page of the menu
    Engine::Ref<Engine::UiButton> SettingsButton;
    Engine::Ref<Engine::SceneObject> SettingsPanel;
    Engine::Ref<Engine::UiButton> SoundButton;  // 100%, 75%, ... 0%, 100%
    Engine::Ref<Engine::UiText> SoundLabel;
    Engine::Ref<Engine::UiButton> MusicButton;
    Engine::Ref<Engine::UiText> MusicLabel;
    Engine::Ref<Engine::UiButton> VibrationButton;
    Engine::Ref<Engine::UiText> VibrationLabel;
    Engine::Ref<Engine::UiButton> QualityButton;  // high, medium, low, high, ...
    Engine::Ref<Engine::UiText> QualityLabel;
    Engine::Ref<Engine::UiButton> ResetButton;
    Engine::Ref<Engine::UiButton> BackButton;
    Engine::Ref<Engine::SceneObject> ConfirmPanel;  // "reset?" before the progress goes
    Engine::Ref<Engine::UiButton> ConfirmYes;
    Engine::Ref<Engine::UiButton> ConfirmNo;

    template <class V>
    void Fields(V& v) {
        v("PauseButton", PauseButton);
        v("Menu", Menu);
        v("ResumeButton", ResumeButton);
        v("RetryButton", RetryButton);
        v("QuitButton", QuitButton);
        v("PausePanel", PausePanel);
        v("SettingsButton", SettingsButton);
        v("SettingsPanel", SettingsPanel);
        v("SoundButton", SoundButton);
        v("SoundLabel", SoundLabel);
        v("MusicButton", MusicButton);
        v("MusicLabel", MusicLabel);
        v("VibrationButton", VibrationButton);
        v("VibrationLabel", VibrationLabel);
        v("QualityButton", QualityButton);
        v("QualityLabel", QualityLabel);
        v("ResetButton", ResetButton);
        v("BackButton", BackButton);
        v("ConfirmPanel", ConfirmPanel);
        v("ConfirmYes", ConfirmYes);
        v("ConfirmNo", ConfirmNo);
    }

    bool Paused() const { return paused_; }
    // Pauses when the game offers it (a build or race screen is up); false otherwise.
    bool Pause();
    void Resume();
    void Retry();
    void Quit();
    void OpenSettings();
    void ToggleVibration();
    void NextQuality();
    void NextSoundVolume();
    void NextMusicVolume();
    void AskReset();
    void ConfirmReset();
    void CancelReset();
    void CloseSettings();

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void Update() override;

private:
    bool Offered() const;
    void Show();
    // Shows one page of the menu: the pause page, the settings or the question.
    void ShowPage(const Engine::Ref<Engine::SceneObject>& page);
    void ShowVibration();
    void ShowSettings();

    bool paused_ = false;
};

}  // namespace Fennel
