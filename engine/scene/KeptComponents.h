#pragma once
// Every component of a type in a scene, inactive ones included, looked for again
// only when the scene's make-up changes (a component added or removed, an object
// destroyed). For lists asked for every frame: looking through every object and
// its components each time cost more than using what was found.

#include "engine/scene/Scene.h"

#include <cstdint>
#include <vector>

namespace Engine {

template <class T>
class KeptComponents {
public:
    // In the scene's object order; filter by IsActiveAndEnabled for the live ones.
    const std::vector<T*>& In(const Scene& scene) {
        if (scene_ != &scene || makeUp_ != scene.MakeUp()) {
            scene_ = &scene;
            makeUp_ = scene.MakeUp();
            all_.clear();
            scene.FindObjectsOfType(all_, true);
        }
        return all_;
    }

private:
    const Scene* scene_ = nullptr;
    uint64_t makeUp_ = 0;
    std::vector<T*> all_;
};

}  // namespace Engine
