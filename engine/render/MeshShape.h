#pragma once
// The small record by which scene data names a mesh: a kind and its dimensions,
// or explicit vertices and indices. MeshFactory turns it into a Mesh; equal
// records share one mesh, so a level's many equal blocks draw as one batch.

#include "engine/math/Math.h"
#include "engine/scene/Fields.h"

#include <cstdint>
#include <vector>

namespace Engine {

enum class MeshKind : int32_t { Box, BevelledBox, Cylinder, Wedge, Ramp, Quad, Custom };
enum class MeshAxis : int32_t { X, Y, Z };

template <>
struct EnumNames<MeshKind> {
    static constexpr EnumEntry entries[] = {{0, "Box"},  {1, "BevelledBox"}, {2, "Cylinder"}, {3, "Wedge"},
                                            {4, "Ramp"}, {5, "Quad"},        {6, "Custom"}};
};
template <>
struct EnumNames<MeshAxis> {
    static constexpr EnumEntry entries[] = {{0, "X"}, {1, "Y"}, {2, "Z"}};
};

struct MeshShape {
    MeshKind kind = MeshKind::Box;
    // Box, BevelledBox, Wedge, Ramp: full extent along x, y, z (scene units), centred
    // on the origin. Cylinder: x is the diameter, y the length along `axis`.
    // Quad: x by y in the x-y plane, facing -z (toward a camera looking along +z).
    Vec3 size{1.0f};
    float bevel = 0.08f;          // BevelledBox: width of the cut edges (scene units)
    int32_t segments = 24;        // Cylinder: sides around the axis (at least 3)
    MeshAxis axis = MeshAxis::Y;  // Cylinder: the axis it turns about (wheels use X)
    // Custom: positions, and triangles as index triples (front faces clockwise from outside).
    std::vector<Vec3> vertices;
    std::vector<int32_t> indices;

    template <class V>
    void Fields(V& v) {
        v("kind", kind);
        v("size", size);
        v("bevel", bevel);
        v("segments", segments, Within<int32_t>{3, 256});
        v("axis", axis);
        v("vertices", vertices);
        v("indices", indices);
    }
    friend bool operator==(const MeshShape&, const MeshShape&) = default;
};

}  // namespace Engine
