/*
 * Registers and unregisters by raw pointer, so registration here gives the registry no ownership.
 */
#include "core/ComponentDataBehaviour.h"

#include "core/Singleton.h"

namespace Fennel {

void ComponentDataBehaviour::OnCreate() {
    Singleton::Entities().AddEntity(this);
}

void ComponentDataBehaviour::OnDestroy() {
    Singleton::Entities().RemoveEntity(this);
}

}  // namespace Fennel
