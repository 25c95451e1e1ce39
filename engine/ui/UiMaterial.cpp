/*
 * Stores float properties as a short list of id and value pairs searched in order, with ids shared
 * by all materials.
 */
#include "engine/ui/UiMaterial.h"

#include <algorithm>

namespace Engine {

int32_t UiMaterial::PropertyToId(std::string_view name) {
    static std::vector<std::string> names;
    auto it = std::find(names.begin(), names.end(), name);
    if (it != names.end()) return static_cast<int32_t>(it - names.begin());
    // The id is the name's index in this list, so entries must not be removed or reordered: ids
    // already handed out would change meaning.
    names.emplace_back(name);
    return static_cast<int32_t>(names.size() - 1);
}

void UiMaterial::SetFloat(int32_t id, float value) {
    for (auto& p : floats_) {
        if (p.first == id) {
            p.second = value;
            return;
        }
    }
    floats_.emplace_back(id, value);
}

bool UiMaterial::HasProperty(int32_t id) const {
    return std::any_of(floats_.begin(), floats_.end(), [id](const auto& p) { return p.first == id; });
}

float UiMaterial::GetFloat(int32_t id, float fallback) const {
    for (const auto& p : floats_) {
        if (p.first == id) return p.second;
    }
    return fallback;
}

}  // namespace Engine
