/*
 * Turns button clicks into event channel calls, with both retry buttons raising the same channel.
 * Buttons left unset are skipped. Singleton::Init must have run before creation, and the bindings
 * point into the catalogue current at that moment.
 */
#include "core/MainUI.h"

#include "core/Singleton.h"
#include "engine/ui/UiButton.h"

namespace Fennel {

void MainUI::OnCreate() {
    ComponentDataBehaviour::OnCreate();
    GameEvent& e = Singleton::Events();
    using Click = Engine::Delegate<void()>;
    if (StartButton) StartButton->AddListener(Click::Bind<&Communicator<>::Invoke>(&e.OnStartButtonClicked));
    if (RetryButton) RetryButton->AddListener(Click::Bind<&Communicator<>::Invoke>(&e.OnRetryButtonClicked));
    if (RetryButton2)
        RetryButton2->AddListener(Click::Bind<&Communicator<>::Invoke>(&e.OnRetryButtonClicked));
    if (NextButton) NextButton->AddListener(Click::Bind<&Communicator<>::Invoke>(&e.OnNextButtonClicked));
}

}  // namespace Fennel
