#pragma once

#include "engine/math/Random.h"

#include <cstdint>

namespace CommonFennelHC {

class CollectionExtensions {
public:
    // An element at a uniformly drawn index of any indexed list; the list must not be empty.
    template <class List>
    static auto& GetRandom(List& list) {
        return list[static_cast<size_t>(Engine::Random::Range(0, static_cast<int32_t>(list.size())))];
    }
};

}  // namespace CommonFennelHC
