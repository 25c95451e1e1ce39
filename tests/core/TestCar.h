#pragma once
// The core tests run without the vehicle module; this stands in for its Car,
// which core only ever holds by Ref.

#include "engine/scene/Component.h"

namespace Fennel {
class Car : public Engine::Component {};
}  // namespace Fennel
