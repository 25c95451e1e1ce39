/*
 * Turns the dimensions in a MeshShape into triangles. Get looks the record up in a cache and on a
 * miss calls Build, which picks the shape function by kind; a bad record leaves as
 * std::invalid_argument. The sized shapes check their dimensions first, then place points at plus
 * or minus half of them around the origin. Sharing matters beyond memory: RenderQueue merges draws
 * by comparing mesh pointers, so equal records batch because Get hands out the same pointer.
 */
#include "engine/render/MeshFactory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace Engine {
namespace {

// The test is negated so that NaN is refused too: a comparison with NaN is false, so asking for
// size.x <= 0 would let it through.
void RequirePositive(Vec3 size, const char* what) {
    if (!(size.x > 0.0f && size.y > 0.0f && size.z > 0.0f)) {
        char text[160];
        std::snprintf(text, sizeof text, "%s needs a positive size, got (%g, %g, %g)", what, size.x, size.y,
                      size.z);
        throw std::invalid_argument(text);
    }
}

// Axis unit vectors in the cylinder's own frame: `along` is the axis, `u`, `w` span the cap.
void CylinderFrame(MeshAxis axis, Vec3& along, Vec3& u, Vec3& w) {
    // The three cases are the same cycle Right, Up, Forward begun at a different place, so the
    // frame's handedness does not change with the axis.
    switch (axis) {
        case MeshAxis::X:
            along = Axis::Right, u = Axis::Up, w = Axis::Forward;
            break;
        case MeshAxis::Y:
            along = Axis::Up, u = Axis::Forward, w = Axis::Right;
            break;
        case MeshAxis::Z:
            along = Axis::Forward, u = Axis::Right, w = Axis::Up;
            break;
    }
}

std::string Key(const MeshShape& s) {
    char text[160];
    // %a writes a float exactly, so sizes that differ in the last bit get different keys, where %g
    // could merge them. Vertices and indices are left out, which is why Get must not look up
    // Custom shapes.
    std::snprintf(text, sizeof text, "%d %a %a %a %a %d %d", static_cast<int>(s.kind), s.size.x, s.size.y,
                  s.size.z, s.bevel, s.segments, static_cast<int>(s.axis));
    return text;
}

}  // namespace

Mesh MeshFactory::Box(Vec3 size) {
    RequirePositive(size, "Box");
    Vec3 h = size * 0.5f;
    Mesh m;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            Vec3 n(0.0f);
            n[axis] = sign;
            // The other two axes follow cyclically: for axis 1 (y), a1 is 2 (z) and a2 is 0 (x).
            // With size (2, 4, 6) the top face lies at y = 2 and corner(-1, 1) is (1, 2, -3).
            int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
            auto corner = [&](float s1, float s2) {
                Vec3 p(0.0f);
                p[axis] = sign * h[axis];
                p[a1] = s1 * h[a1];
                p[a2] = s2 * h[a2];
                return p;
            };
            // The corner order is the same for both signs, so opposite faces run round in opposite
            // senses seen from outside; n is the only argument that says which way is out.
            m.AddQuad(corner(-1, -1), corner(-1, 1), corner(1, 1), corner(1, -1), n);
        }
    }
    return m;
}

Mesh MeshFactory::BevelledBox(Vec3 size, float bevel) {
    RequirePositive(size, "BevelledBox");
    float smallest = std::min({size.x, size.y, size.z});
    // The limit of 0.49 leaves `in` at least 0.01 of the smallest side; from a half on, the flat
    // parts would vanish or turn inside out. A unit cube with bevel 0.08 gets h = 0.5 and in =
    // 0.42.
    float b = std::clamp(bevel, 0.0f, smallest * 0.49f);
    // Without a bevel the edge strips and corner triangles would have no area.
    if (b <= 0.0f) return Box(size);
    Vec3 h = size * 0.5f;
    Vec3 in = h - Vec3(b);  // half extent of each face's flat part
    Mesh m;
    // Faces.
    for (int axis = 0; axis < 3; ++axis) {
        int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
        for (float sign : {-1.0f, 1.0f}) {
            Vec3 n(0.0f);
            n[axis] = sign;
            auto corner = [&](float s1, float s2) {
                Vec3 p(0.0f);
                p[axis] = sign * h[axis];
                p[a1] = s1 * in[a1];
                p[a2] = s2 * in[a2];
                return p;
            };
            m.AddQuad(corner(-1, -1), corner(-1, 1), corner(1, 1), corner(1, -1), n);
        }
    }
    // Edges: between face (a1, s1) and face (a2, s2), running along `axis`.
    for (int axis = 0; axis < 3; ++axis) {
        int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
        for (float s1 : {-1.0f, 1.0f}) {
            for (float s2 : {-1.0f, 1.0f}) {
                // onFirst puts the point on the rim of the a1 face, otherwise on that of the a2
                // face. These are the corners the face quads use, so no gap opens. In the unit
                // cube the strip goes from (0.5, 0.42) to (0.42, 0.5) in the a1-a2 plane.
                auto point = [&](float along, bool onFirst) {
                    Vec3 p(0.0f);
                    p[axis] = along * in[axis];
                    p[a1] = s1 * (onFirst ? h[a1] : in[a1]);
                    p[a2] = s2 * (onFirst ? in[a2] : h[a2]);
                    return p;
                };
                Vec3 n(0.0f);
                n[a1] = s1;
                n[a2] = s2;
                m.AddQuad(point(-1, true), point(1, true), point(1, false), point(-1, false), n);
            }
        }
    }
    // Corners.
    for (float sx : {-1.0f, 1.0f}) {
        for (float sy : {-1.0f, 1.0f}) {
            for (float sz : {-1.0f, 1.0f}) {
                // The signs double as the outward diagonal. Each of the three points is a corner
                // of a different face's flat part.
                Vec3 s(sx, sy, sz);
                Vec3 a = s * Vec3(h.x, in.y, in.z);
                Vec3 c = s * Vec3(in.x, h.y, in.z);
                Vec3 d = s * Vec3(in.x, in.y, h.z);
                m.AddTriangle(a, c, d, s);
            }
        }
    }
    return m;
}

// Lays down the side, then a fan for each cap, and settles each winding by a test on the
// positions. With 24 segments that makes 50 side vertices and 26 per cap, 102 in all, and 288
// indices.
Mesh MeshFactory::Cylinder(float radius, float length, int segments, MeshAxis axis) {
    if (!(radius > 0.0f && length > 0.0f))
        throw std::invalid_argument("Cylinder needs a positive radius and length");
    // With two segments ring(i) and ring(i + 1) would be opposite, and the outward sum used for
    // the side quads would cancel out.
    if (segments < 3)
        throw std::invalid_argument("Cylinder needs at least 3 segments, got " + std::to_string(segments));
    Vec3 along(0.0f), u(0.0f), w(0.0f);
    CylinderFrame(axis, along, u, w);
    float half = length * 0.5f;
    std::vector<MeshVertex> verts;
    std::vector<uint32_t> idx;
    auto ring = [&](int i) {
        float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        return u * std::cos(a) + w * std::sin(a);
    };
    // Side: smooth normals.
    for (int i = 0; i <= segments; ++i) {
        // The loop includes i == segments, so the first position is stored again at the seam with
        // t = 1; sharing the t = 0 vertices would run the texture backwards across the last side.
        Vec3 r = ring(i);
        float t = static_cast<float>(i) / static_cast<float>(segments);
        verts.push_back({r * radius - along * half, r, Vec2(t, 0.0f)});
        verts.push_back({r * radius + along * half, r, Vec2(t, 1.0f)});
    }
    Mesh m;
    for (int i = 0; i < segments; ++i) {
        // Vertex 2 * i is the lower end of line i and 2 * i + 1 the upper, so a + 2 and a + 3
        // belong to the next line.
        auto a = static_cast<uint32_t>(2 * i);
        Vec3 outward = ring(i) + ring(i + 1);
        // Orient each side quad outward.
        Vec3 pa = verts[a].position, pb = verts[a + 1].position, pc = verts[a + 3].position;
        if (glm::dot(glm::cross(pb - pa, pc - pa), outward) >= 0.0f) {
            idx.insert(idx.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        } else {
            idx.insert(idx.end(), {a, a + 3, a + 1, a, a + 2, a + 3});
        }
    }
    // Caps: a fan around the centre.
    for (float sign : {-1.0f, 1.0f}) {
        // The caps need vertices of their own, since the rim positions already carry the side's
        // radial normals.
        auto centre = static_cast<uint32_t>(verts.size());
        Vec3 n = along * sign;
        verts.push_back({n * half, n, Vec2(0.5f)});
        for (int i = 0; i <= segments; ++i) {
            Vec3 r = ring(i);
            float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
            verts.push_back(
                {r * radius + n * half, n, Vec2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a))});
        }
        for (int i = 0; i < segments; ++i) {
            uint32_t p = centre + 1 + static_cast<uint32_t>(i);
            Vec3 pa = verts[centre].position, pb = verts[p].position, pc = verts[p + 1].position;
            if (glm::dot(glm::cross(pb - pa, pc - pa), n) >= 0.0f) {
                idx.insert(idx.end(), {centre, p, p + 1});
            } else {
                idx.insert(idx.end(), {centre, p + 1, p});
            }
        }
    }
    m.Set(std::move(verts), std::move(idx));
    return m;
}

Mesh MeshFactory::Wedge(Vec3 size) {
    RequirePositive(size, "Wedge");
    Vec3 h = size * 0.5f;
    Mesh m;
    Vec3 bl(-h.x, -h.y, -h.z), br(h.x, -h.y, -h.z), fl(-h.x, -h.y, h.z), fr(h.x, -h.y, h.z);
    Vec3 rl(-h.x, h.y, 0.0f), rr(h.x, h.y, 0.0f);
    m.AddQuad(bl, br, fr, fl, -Axis::Up);
    // Each slope rises size.y over half the depth, and its normal is that run and rise swapped,
    // with z pointing away from the ridge. Size (1, 1, 2) gives (0, 1, -1) before normalising.
    m.AddQuad(bl, rl, rr, br, SafeNormalize(Vec3(0.0f, size.z * 0.5f, -size.y)));
    m.AddQuad(fl, fr, rr, rl, SafeNormalize(Vec3(0.0f, size.z * 0.5f, size.y)));
    m.AddTriangle(bl, rl, fl, -Axis::Right);
    m.AddTriangle(br, fr, rr, Axis::Right);
    return m;
}

Mesh MeshFactory::Ramp(Vec3 size) {
    RequirePositive(size, "Ramp");
    Vec3 h = size * 0.5f;
    Mesh m;
    Vec3 bl(-h.x, -h.y, -h.z), br(h.x, -h.y, -h.z), fl(-h.x, -h.y, h.z), fr(h.x, -h.y, h.z);
    Vec3 tl(-h.x, h.y, h.z), tr(h.x, h.y, h.z);
    // The slope climbs over the whole depth: size (4, 3, 4) gives (0, 4, -3), normalised to (0,
    // 0.8, -0.6), at right angles to the climb (0, 3, 4).
    Vec3 slope = SafeNormalize(Vec3(0.0f, size.z, -size.y));
    m.AddQuad(bl, br, fr, fl, -Axis::Up);
    m.AddQuad(fl, fr, tr, tl, Axis::Forward);
    m.AddQuad(bl, tl, tr, br, slope);
    m.AddTriangle(bl, fl, tl, -Axis::Right);
    m.AddTriangle(br, tr, fr, Axis::Right);
    return m;
}

Mesh MeshFactory::Quad(Vec2 size) {
    RequirePositive(Vec3(size, 1.0f), "Quad");
    Vec2 h = size * 0.5f;
    Mesh m;
    m.AddQuad(Vec3(-h.x, -h.y, 0), Vec3(-h.x, h.y, 0), Vec3(h.x, h.y, 0), Vec3(h.x, -h.y, 0), -Axis::Forward);
    return m;
}

Mesh MeshFactory::FromTriangles(const std::vector<Vec3>& vertices, const std::vector<int32_t>& indices) {
    // The up normals are fillers until RecalculateNormals runs on the finished mesh.
    std::vector<MeshVertex> verts;
    verts.reserve(vertices.size());
    for (Vec3 p : vertices)
        verts.push_back({p, Vec3(0.0f, 1.0f, 0.0f), Vec2(0.0f)});
    std::vector<uint32_t> idx;
    idx.reserve(indices.size());
    for (size_t i = 0; i < indices.size(); ++i) {
        // Checked before the cast, which would turn -1 into 4294967295.
        if (indices[i] < 0) {
            throw std::invalid_argument("mesh index " + std::to_string(i) + " is negative (" +
                                        std::to_string(indices[i]) + ")");
        }
        idx.push_back(static_cast<uint32_t>(indices[i]));
    }
    Mesh m(std::move(verts), std::move(idx));
    m.RecalculateNormals();
    return m;
}

std::shared_ptr<const Mesh> MeshFactory::Build(const MeshShape& s) {
    switch (s.kind) {
        case MeshKind::Box:
            return std::make_shared<Mesh>(Box(s.size));
        case MeshKind::BevelledBox:
            return std::make_shared<Mesh>(BevelledBox(s.size, s.bevel));
        case MeshKind::Cylinder:
            // Here size.x is a diameter, hence the half; size.z plays no part.
            return std::make_shared<Mesh>(Cylinder(s.size.x * 0.5f, s.size.y, s.segments, s.axis));
        case MeshKind::Wedge:
            return std::make_shared<Mesh>(Wedge(s.size));
        case MeshKind::Ramp:
            return std::make_shared<Mesh>(Ramp(s.size));
        case MeshKind::Quad:
            return std::make_shared<Mesh>(Quad(Vec2(s.size)));
        case MeshKind::Custom:
            return std::make_shared<Mesh>(FromTriangles(s.vertices, s.indices));
    }
    throw std::invalid_argument("unknown mesh kind " + std::to_string(static_cast<int>(s.kind)));
}

std::shared_ptr<const Mesh> MeshFactory::Get(const MeshShape& s) {
    if (s.kind == MeshKind::Custom) return Build(s);
    static std::map<std::string, std::shared_ptr<const Mesh>> cache;
    std::string key = Key(s);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // If Build throws, nothing has been stored, so a bad record is tried afresh at the next call.
    // The cache keeps a reference to each mesh it stores and never drops it, so those meshes live
    // until the program ends.
    auto mesh = Build(s);
    cache.emplace(std::move(key), mesh);
    return mesh;
}

}  // namespace Engine
