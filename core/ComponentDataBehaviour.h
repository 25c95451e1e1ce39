#pragma once
// A scene component that systems find through the EntityManager: it registers
// itself in its creation step and leaves the registry in its destruction step.
// Derived classes that extend either step call the base step first.

#include "core/IComponentData.h"
#include "engine/scene/Component.h"

namespace Fennel {

class ComponentDataBehaviour : public Engine::Component, public IComponentData {
protected:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace Fennel
