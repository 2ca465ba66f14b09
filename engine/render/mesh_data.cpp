/*
 * Builds the primitive meshes and computes bounding spheres. Curved sides and flat faces alike
 * come from add_grid(), which takes a function from (u, v) to a vertex; add_disc() adds the
 * cylinder's caps. Both send their triangles through add_triangle(), which settles the winding, so
 * the shape functions need only give correct normals. Each helper appends to the mesh it is given,
 * which lets one shape be put together from several pieces.
 */
#include "engine/render/mesh_data.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

constexpr float pi = 3.14159265358979f;

// Appends a triangle, ordered so its winding faces along `facing`.
void add_triangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c, Vec3 facing) {
    // On the box's +X face the first triangle runs along Z and then Y, so its cross product points
    // to -X; the dot product is negative and swapping b and c turns it outward.
    const Vec3 n = glm::cross(m.vertices[b].position - m.vertices[a].position,
                              m.vertices[c].position - m.vertices[a].position);
    if (glm::dot(n, facing) < 0.0f) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// A grid of (columns + 1) x (rows + 1) vertices from `vertex(u, v)`, u and v in 0..1, stitched
// into quads whose triangles face along the vertices' normals.
template <class F>
void add_grid(MeshData& m, int columns, int rows, F vertex) {
    // Indices are offset by what the mesh already holds: the second face of a box starts at vertex
    // 4.
    const auto base = static_cast<uint32_t>(m.vertices.size());
    // Both ends are included, so a grid wrapped round an axis has two vertices at its seam, in the
    // same place but with u 0 and 1. Sharing one would run the texture backwards across the last
    // column.
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c) m.vertices.push_back(vertex(float(c) / columns, float(r) / rows));
    const auto stride = static_cast<uint32_t>(columns + 1);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // i0 and i1 are neighbours in this row, i2 and i3 the ones above them in the next.
            // With 2 columns the stride is 3, so the quad at row 1, column 0 uses 3, 4, 6 and 7.
            const uint32_t i0 = base + uint32_t(r) * stride + uint32_t(c);
            const uint32_t i1 = i0 + 1, i2 = i0 + stride, i3 = i2 + 1;
            const Vec3 facing =
                m.vertices[i0].normal + m.vertices[i1].normal + m.vertices[i2].normal + m.vertices[i3].normal;
            // Degenerate triangles appear at poles; skip them.
            auto area = [&](uint32_t a, uint32_t b, uint32_t c2) {
                // The length is twice the triangle's area, which serves as well for a test against
                // almost nothing.
                return glm::length(glm::cross(m.vertices[b].position - m.vertices[a].position,
                                              m.vertices[c2].position - m.vertices[a].position));
            };
            // In a sphere's first row i0 and i1 coincide, so this triangle is dropped while the
            // other half of the quad is kept.
            if (area(i0, i1, i3) > 1e-9f) add_triangle(m, i0, i1, i3, facing);
            if (area(i0, i3, i2) > 1e-9f) add_triangle(m, i0, i3, i2, facing);
        }
    }
}

// A fan round a centre vertex, facing +Y or -Y. The disc has its own vertices even where it meets
// a cylinder's side, because the normals differ there and the edge must stay sharp.
void add_disc(MeshData& m, float radius, float y, int segments, bool up) {
    const Vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
    const auto center = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({Vec3(0.0f, y, 0.0f), n, Vec2(0.5f)});
    // The first rim point is repeated at the end, so the last triangle can use center + 1 +
    // segments without wrapping back.
    for (int i = 0; i <= segments; ++i) {
        const float a = 2.0f * pi * float(i) / float(segments);
        const Vec3 p(std::cos(a) * radius, y, std::sin(a) * radius);
        m.vertices.push_back({p, n, Vec2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a))});
    }
    for (int i = 0; i < segments; ++i)
        add_triangle(m, center, center + 1 + uint32_t(i), center + 2 + uint32_t(i), n);
}

}  // namespace

MeshData make_box(Vec3 size) {
    MeshData m;
    const Vec3 h = size * 0.5f;
    // Each face: normal, and two in-plane axes.
    const std::array<std::array<Vec3, 3>, 6> faces = {{
        {Vec3(1, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0)},
        {Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0)},
        {Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)},
        {Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)},
        {Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(0, 1, 0)},
        {Vec3(0, 0, -1), Vec3(1, 0, 0), Vec3(0, 1, 0)},
    }};
    for (const auto& face : faces) {
        // Plain copies: C++20 lambdas cannot capture structured bindings.
        const Vec3 n = face[0], u = face[1], v = face[2];
        add_grid(m, 1, 1, [&](float s, float t) {
            // The sum is a corner of the cube from -1 to 1, scaled per axis by the half size. For
            // size (2, 4, 6), the +X face at s = 0, t = 1 gives (1, 1, -1) * (1, 2, 3) = (1, 2,
            // -3).
            const Vec3 p = (n + u * (2.0f * s - 1.0f) + v * (2.0f * t - 1.0f)) * h;
            return Vertex{p, n, Vec2(s, t)};
        });
    }
    return m;
}

MeshData make_sphere(float radius, int segments, int rings) {
    MeshData m;
    // Fewer than 3 segments or 2 rings would enclose no volume.
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    add_grid(m, segments, rings, [&](float s, float t) {
        // `phi` climbs from the -Y pole at 0 through the equator to the +Y pole at pi; `theta`
        // goes once round the Y axis.
        const float theta = 2.0f * pi * s, phi = pi * t;
        const Vec3 n(std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta));
        return Vertex{n * radius, n, Vec2(s, t)};
    });
    return m;
}

MeshData make_capsule(float radius, float height, int segments, int cap_rings) {
    MeshData m;
    segments = std::max(segments, 3);
    cap_rings = std::max(cap_rings, 1);
    // `height` includes both caps: radius 0.5 and height 2 leave 0.5 on either side of the centre.
    // When the caps alone are taller than `height` this is 0 and the shape is a sphere of the
    // given radius.
    const float half_body = std::max(0.0f, height * 0.5f - radius);
    // One grid: bottom hemisphere, body, top hemisphere, by latitude.
    const int rows = 2 * cap_rings + 1;
    add_grid(m, segments, rows, [&](float s, float t) {
        const float theta = 2.0f * pi * s;
        // t is a row number divided by `rows` in floating point; rounding recovers the whole row,
        // where truncating could land one too low.
        const int row = int(std::lround(t * rows));
        float phi, y_offset;
        // The equator appears twice. With 8 cap rings, rows 8 and 9 both have phi = pi / 2 but sit
        // at -half_body and +half_body, and the strip between them is the straight body.
        if (row <= cap_rings) {
            phi = 0.5f * pi * float(row) / float(cap_rings);
            y_offset = -half_body;
        } else {
            phi = 0.5f * pi + 0.5f * pi * float(row - cap_rings - 1) / float(cap_rings);
            y_offset = half_body;
        }
        const Vec3 n(std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta));
        return Vertex{n * radius + Vec3(0.0f, y_offset, 0.0f), n, Vec2(s, t)};
    });
    return m;
}

MeshData make_cylinder(float radius, float height, int segments) {
    MeshData m;
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    add_grid(m, segments, 1, [&](float s, float t) {
        const float a = 2.0f * pi * s;
        const Vec3 n(std::cos(a), 0.0f, std::sin(a));
        return Vertex{Vec3(n.x * radius, -h + t * height, n.z * radius), n, Vec2(s, t)};
    });
    // The caps use the clamped segment count, so their rims line up with the side.
    add_disc(m, radius, h, segments, true);
    add_disc(m, radius, -h, segments, false);
    return m;
}

MeshData make_plane(float size, int subdivisions) {
    MeshData m;
    subdivisions = std::max(subdivisions, 1);
    add_grid(m, subdivisions, subdivisions, [&](float s, float t) {
        return Vertex{Vec3((s - 0.5f) * size, 0.0f, (t - 0.5f) * size), Vec3(0, 1, 0), Vec2(s, t)};
    });
    return m;
}

MeshData make_primitive(Primitive kind) {
    switch (kind) {
        case Primitive::box:
            return make_box();
        case Primitive::sphere:
            return make_sphere();
        case Primitive::capsule:
            return make_capsule();
        case Primitive::cylinder:
            return make_cylinder();
        case Primitive::plane:
            return make_plane();
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return make_box();
}

namespace {
// The order must match the Primitive enum, since both lookups below turn an index into an
// enumerator or back with a plain cast.
constexpr std::array<std::string_view, primitive_count> primitive_names = {"box", "sphere", "capsule",
                                                                           "cylinder", "plane"};
}

std::optional<Primitive> primitive_from_name(std::string_view name) {
    for (size_t i = 0; i < primitive_names.size(); ++i)
        if (primitive_names[i] == name) return static_cast<Primitive>(i);
    return std::nullopt;
}

std::string_view primitive_name(Primitive kind) {
    return primitive_names[static_cast<size_t>(kind)];
}

BoundingSphere bounding_sphere(const MeshData& mesh) {
    return bounding_sphere(std::span<const Vertex>(mesh.vertices));
}

BoundingSphere bounding_sphere(std::span<const Vertex> vertices) {
    // No vertices give a sphere of radius 0 at the origin; the next line needs at least one.
    if (vertices.empty()) return {};
    // Starting from a real vertex keeps the origin out of the bounds of a mesh that lies away from
    // it.
    Vec3 lo = vertices[0].position, hi = lo;
    for (const Vertex& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    // Measuring to the vertices can give a smaller radius than half the box's diagonal. For a unit
    // box the two agree, at about 0.866.
    BoundingSphere s{(lo + hi) * 0.5f, 0.0f};
    for (const Vertex& v : vertices) s.radius = std::max(s.radius, glm::length(v.position - s.center));
    return s;
}

}  // namespace engine
