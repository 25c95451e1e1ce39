/*
 * Builds the nine-slice mesh from the component's sizes and borders. OnStart creates the mesh;
 * both it and UpdateMesh run FillGeometry, FillMesh and RecalculateMesh in that order, since each
 * step reads what the one before it wrote. The triangles depend on the grid alone, so a later
 * update replaces only vertex data.
 */
#include "devtools/MeshGen.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"

namespace Util {

void MeshGen::OnStart() {
    vertices.assign(VertexCount, Engine::Vec3(0.0f));
    uv.assign(VertexCount, Engine::Vec2(0.0f));
    mesh = std::make_shared<Engine::Mesh>();
    FillGeometry();
    FillMesh();
    // On the first build FillMesh has no triangles to carry over, so they are set here, before the
    // normals that are computed from them.
    mesh->Set(mesh->Vertices(), std::vector<uint32_t>(Triangles.begin(), Triangles.end()));
    RecalculateMesh();
    if (auto* renderer = GetComponent<Engine::MeshRenderer>()) renderer->SetMesh(mesh);
}

void MeshGen::UpdateMesh() {
    if (!mesh) return;
    FillGeometry();
    FillMesh();
    RecalculateMesh();
}

void MeshGen::FillGeometry() {
    // With the default borders and scale, width 1 gives l = 0.2 and r = 0.8, while width 3 gives r
    // = 2.8: the borders stay 0.2 wide.
    const float l = uvLeft * uvToWorldScaleX, r = width - uvRight * uvToWorldScaleX;
    const float b = uvBottom * uvToWorldScaleY, t = height - uvTop * uvToWorldScaleY;
    const float w = width, h = height;
    const float ul = uvLeft, ur = 1.0f - uvRight, vb = uvBottom, vt = 1.0f - uvTop;
    vertices = {{0, 0, 0}, {0, b, 0}, {0, t, 0}, {0, h, 0}, {l, h, 0}, {r, h, 0}, {w, h, 0}, {w, t, 0},
                {w, b, 0}, {w, 0, 0}, {r, 0, 0}, {l, 0, 0}, {l, b, 0}, {l, t, 0}, {r, t, 0}, {r, b, 0}};
    uv = {{0, 0},  {0, vb}, {0, vt}, {0, 1},  {ul, 1},  {ur, 1},  {1, 1},   {1, vt},
          {1, vb}, {1, 0},  {ur, 0}, {ul, 0}, {ul, vb}, {ul, vt}, {ur, vt}, {ur, vb}};
}

void MeshGen::FillMesh() {
    std::vector<Engine::MeshVertex> out(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        out[i].position = vertices[i];
        // Images are stored top row first: v runs down in the engine's texture space.
        out[i].uv = Engine::Vec2(uv[i].x, 1.0f - uv[i].y);
    }
    // Old indices are kept only for an equal vertex count, as they could otherwise point past the
    // new vertices. The sizes are compared before out is moved from.
    const bool sameCount = out.size() == mesh->Vertices().size();
    mesh->Set(std::move(out), sameCount ? mesh->Indices() : std::vector<uint32_t>{});
}

void MeshGen::RecalculateMesh() {
    mesh->RecalculateNormals();
}

}  // namespace Util
