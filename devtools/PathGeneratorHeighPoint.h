#pragma once
// One height step of a track layout: `numbers` nodes at `height`.

#include <cstdint>

namespace Util {

struct PathGeneratorHeighPoint {
    float height = 0.0f;  // scene units
    int32_t numbers = 0;

    template <class V>
    void Fields(V& v) {
        v("height", height);
        v("numbers", numbers);
    }
};

}  // namespace Util
