#pragma once
// The screens and buttons: start, race, win, lose and the tutorial hint. Its
// creation step binds the four buttons to their channels.

#include "core/ComponentDataBehaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace Engine {
class UiButton;
class UiText;
}  // namespace Engine

namespace Fennel {

class ProgressBar;

class MainUI : public ComponentDataBehaviour {
public:
    Engine::Ref<Engine::SceneObject> StartUI;  // shown in the Start state
    Engine::Ref<Engine::UiButton> StartButton;
    Engine::Ref<Engine::SceneObject> WinUI;
    Engine::Ref<Engine::SceneObject> LoseUI;
    Engine::Ref<Engine::SceneObject> RaceUI;
    Engine::Ref<Fennel::ProgressBar> ProgressBar;     // the player's progress
    Engine::Ref<Fennel::ProgressBar> ProgressBarNpc;  // the opponent's
    Engine::Ref<Engine::UiText> StageNumText;
    Engine::Ref<Engine::UiButton> RetryButton;
    Engine::Ref<Engine::UiButton> RetryButton2;
    Engine::Ref<Engine::UiButton> NextButton;
    Engine::Ref<Engine::SceneObject> TutorialUI;

    template <class V>
    void Fields(V& v) {
        v("StartUI", StartUI);
        v("StartButton", StartButton);
        v("WinUI", WinUI);
        v("LoseUI", LoseUI);
        v("RaceUI", RaceUI);
        v("ProgressBar", ProgressBar);
        v("ProgressBarNpc", ProgressBarNpc);
        v("StageNumText", StageNumText);
        v("RetryButton", RetryButton);
        v("RetryButton2", RetryButton2);
        v("NextButton", NextButton);
        v("TutorialUI", TutorialUI);
    }

protected:
    void OnCreate() override;
};

}  // namespace Fennel
