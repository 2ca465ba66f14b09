#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

struct Vertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Vec2 uv{0.0f};
};

// Triangles with outward normals; (b - a) x (c - a) points along the face normal.
struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
};

struct BoundingSphere {
    Vec3 center{0.0f};
    float radius = 0.0f;
};

enum class Primitive : uint8_t { box, sphere, capsule, cylinder, plane };
inline constexpr int primitive_count = 5;

// The usual game-engine primitive sizes: a unit box, a sphere of diameter 1, a capsule and a
// cylinder 2 high and 1 across (both along Y), a 10 x 10 plane facing +Y. All centred on the origin.
MeshData make_box(Vec3 size = Vec3(1.0f));
MeshData make_sphere(float radius = 0.5f, int segments = 24, int rings = 16);
MeshData make_capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int cap_rings = 8);
MeshData make_cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
MeshData make_plane(float size = 10.0f, int subdivisions = 1);
MeshData make_primitive(Primitive kind);

std::optional<Primitive> primitive_from_name(std::string_view name);
std::string_view primitive_name(Primitive kind);

// A sphere around every vertex (centre of the box bounds, radius to the farthest vertex).
BoundingSphere bounding_sphere(const MeshData& mesh);
BoundingSphere bounding_sphere(std::span<const Vertex> vertices);

}  // namespace engine
