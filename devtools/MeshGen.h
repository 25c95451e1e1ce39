#pragma once
// A nine-slice quad in the x-y plane (facing -z): a 4 x 4 grid of vertices whose
// border cells keep their size in local units while the centre stretches, with
// the texture split at the border fractions. Built before the first frame and
// handed to the MeshRenderer on the same object.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Mesh;
}

namespace Util {

class MeshGen : public Engine::Component {
public:
    static constexpr int VertexCount = 16;
    // Two triangles per cell, clockwise seen from -z.
    // clang-format off
    static constexpr std::array<uint32_t, 54> Triangles{
        0, 1, 12,    0, 12, 11,
        1, 2, 13,    1, 13, 12,
        2, 3, 4,     2, 4, 13,
        13, 4, 5,    13, 5, 14,
        14, 5, 6,    14, 6, 7,
        15, 14, 7,   15, 7, 8,
        10, 15, 8,   10, 8, 9,
        11, 12, 15,  11, 15, 10,
        12, 13, 14,  12, 14, 15,
    };
    // clang-format on

    std::string saveAsAnAssetInPath = "Assets/Game/Models/SlicedMesh.asset";  // for editor tools only
    float width = 1.0f;                                                       // local units
    float height = 1.0f;                                                      // local units
    float uvLeft = 0.2f, uvRight = 0.2f, uvTop = 0.2f, uvBottom = 0.2f;  // borders, fractions of the texture
    float uvToWorldScaleX = 1.0f, uvToWorldScaleY = 1.0f;  // local size of one texture width / height

    std::shared_ptr<Engine::Mesh> mesh;  // "Tile9Mesh", once built
    std::vector<Engine::Vec3> vertices;  // VertexCount positions
    std::vector<Engine::Vec2> uv;        // VertexCount texture coordinates, v up from the bottom

    template <class V>
    void Fields(V& v) {
        v("saveAsAnAssetInPath", saveAsAnAssetInPath);
        v("width", width);
        v("height", height);
        v("uvLeft", uvLeft);
        v("uvRight", uvRight);
        v("uvTop", uvTop);
        v("uvBottom", uvBottom);
        v("uvToWorldScaleX", uvToWorldScaleX);
        v("uvToWorldScaleY", uvToWorldScaleY);
    }

    // Rebuilds the geometry after a change of the fields; nothing before the first build.
    void UpdateMesh();
    void FillGeometry();
    void FillMesh();
    void RecalculateMesh();

protected:
    void OnStart() override;
};

}  // namespace Util
