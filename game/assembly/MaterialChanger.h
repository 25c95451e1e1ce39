#pragma once
// Shows one of several materials on every renderer of its object and below, so a
// block's 3D part can wear the same colour variant as its 2D look.

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <vector>

namespace Fennel {

class MaterialChanger final : public Engine::Component {
public:
    std::vector<Engine::Material> materials;  // the variants
    int32_t targetIndex = 0;                  // the variant to show

    void SetMaterial();

    template <class V>
    void Fields(V& v) {
        v("materials", materials);
        v("targetIndex", targetIndex);
    }

protected:
    void OnCreate() override { SetMaterial(); }
};

}  // namespace Fennel
