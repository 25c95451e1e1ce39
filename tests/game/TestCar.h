#pragma once
// These tests run without the vehicle module; this stands in for its Car, which
// the flow and assembly code hold by Ref and compare only.

#include "engine/scene/Component.h"

namespace Fennel {
class Car : public Engine::Component {};
}  // namespace Fennel
