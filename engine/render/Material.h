#pragma once
// How a surface looks: an inline value record kept by each renderer, declared in
// scene data next to the mesh. Renderers with equal materials draw together.

#include "engine/math/Math.h"
#include "engine/scene/Fields.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

class Texture;

enum class BlendMode : int32_t {
    Opaque,       // depth-tested and written, drawn first
    Transparent,  // alpha-blended, drawn after the opaque ones, farthest first
    Additive,     // adds its colour (glows, sparks), drawn with the transparent ones
};

template <>
struct EnumNames<BlendMode> {
    static constexpr EnumEntry entries[] = {{0, "Opaque"}, {1, "Transparent"}, {2, "Additive"}};
};

struct Material {
    Rgba colour;          // multiplies the texture; alpha counts when not opaque
    std::string texture;  // resource path under content/, empty for none
    bool lit = true;      // shaded by the directional light, else flat colour
    BlendMode blend = BlendMode::Opaque;
    bool doubleSided = false;  // draw back faces too (thin panels seen from both sides)

    template <class V>
    void Fields(V& v) {
        v("colour", colour);
        v("texture", texture);
        v("lit", lit);
        v("blend", blend);
        v("doubleSided", doubleSided);
    }
    bool Transparent() const { return blend != BlendMode::Opaque; }
    friend bool operator==(const Material&, const Material&) = default;
};

// The texture a material names (loaded once and cached), or null for none.
std::shared_ptr<const Texture> MaterialTexture(const Material& material);

}  // namespace Engine
