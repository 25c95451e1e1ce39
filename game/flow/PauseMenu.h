#pragma once
// The pause menu, the game's own addition around the rules. The pause button on
// the build and race screens, the Escape, P and Back keys pause the game: its
// clock stops (no game time, no physics steps, no routine waits run on) while
// the menu offers resume, retry and quit. Resuming gives the game back the
// very frame it paused in. Retry is the retry button's channel; quit asks the
// application to end, which saves nothing the rules have not saved already.

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace Engine {
class UiButton;
}

namespace Fennel {

class PauseMenu final : public Engine::Component {
public:
    PauseMenu() { ReceiveFrameCallbacks(Engine::kUpdate); }

    Engine::Ref<Engine::UiButton> PauseButton;  // shown on the build and race screens
    Engine::Ref<Engine::SceneObject> Menu;      // the whole menu, over everything
    Engine::Ref<Engine::UiButton> ResumeButton;
    Engine::Ref<Engine::UiButton> RetryButton;
    Engine::Ref<Engine::UiButton> QuitButton;

    template <class V>
    void Fields(V& v) {
        v("PauseButton", PauseButton);
        v("Menu", Menu);
        v("ResumeButton", ResumeButton);
        v("RetryButton", RetryButton);
        v("QuitButton", QuitButton);
    }

    bool Paused() const { return paused_; }
    // Pauses when the game offers it (a build or race screen is up); false otherwise.
    bool Pause();
    void Resume();
    void Retry();
    void Quit();

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void Update() override;

private:
    bool Offered() const;
    void Show();

    bool paused_ = false;
};

}  // namespace Fennel
