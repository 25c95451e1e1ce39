#pragma once
// Colours the player camera's background by the number of levels won: each
// colour lasts BackgroundChangeInterval levels, then the next, in a cycle.

#include "core/SystemBase.h"

namespace Fennel {

class BackgroundVariationSystem : public SystemBase {
public:
    BackgroundVariationSystem();
    void OnDestroy() override;
    void OnLevelLoaded();
};

}  // namespace Fennel
