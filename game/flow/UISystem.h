#pragma once
// Switches the start, race, win and lose screens, shows the stage number and the
// tutorial hint.

#include "core/SystemBase.h"
#include "game/flow/UIState.h"

namespace Fennel {

class UISystem : public SystemBase {
public:
    UISystem();
    void OnDestroy() override;

    void OnLevelLoaded();
    void OnSetUI(UIState state);
    void SetTutorialUIActive(bool active);
};

}  // namespace Fennel
