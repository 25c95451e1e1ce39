/*
 * Registers three components under fixed names, which loading depends on, and declares DrawLine
 * under its base type TouchManager as well.
 */
#include "kit/KitComponents.h"

#include "kit/DrawLine.h"
#include "kit/PoolManager.h"
#include "kit/TouchManager.h"

#include "engine/scene/ComponentRegistry.h"

namespace CommonFennelHC {

void RegisterKitComponents(Engine::ComponentRegistry& registry) {
    registry.Register<PoolManager>("PoolManager");
    registry.Register<TouchManager>("TouchManager");
    registry.Register<DrawLine>("DrawLine").AlsoAs<DrawLine, TouchManager>();
}

}  // namespace CommonFennelHC
