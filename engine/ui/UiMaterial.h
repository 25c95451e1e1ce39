#pragma once
// Named float properties that a UI image's drawing reads. Images may share one
// material; a component that changes a property gives its image a copy first.
// The drawing knows one property: "_Thres", a fill threshold in 0..1 that shows
// only that part of the image along its fill method (the way fillAmount does).

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

class UiMaterial {
public:
    static constexpr const char* kThresholdProperty = "_Thres";

    // The same id for the same name, for the life of the process.
    static int32_t PropertyToId(std::string_view name);

    void SetFloat(int32_t id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(PropertyToId(name), value); }
    bool HasProperty(int32_t id) const;
    // The value, or `fallback` when the property is not set.
    float GetFloat(int32_t id, float fallback = 0.0f) const;

private:
    std::vector<std::pair<int32_t, float>> floats_;
};

}  // namespace Engine
