#pragma once
#include <memory>

#include "engine/nav/nav.hpp"

namespace nav_test {

// A 20 x 20 m floor with a 6 x 6 m block in the middle.
inline constexpr float block_min = 7.0f, block_max = 13.0f;

inline engine::NavGeometry floor_geometry(float size = 20.0f) {
    engine::NavGeometry g;
    g.add_floor(0.0f, 0.0f, size, size);
    return g;
}

inline engine::NavGeometry floor_with_block() {
    engine::NavGeometry g = floor_geometry();
    g.add_obstacle({{10.0f, 1.5f, 10.0f}, {3.0f, 1.5f, 3.0f}, 0.0f});
    return g;
}

inline bool inside_block(glm::vec3 p) {
    return p.x > block_min && p.x < block_max && p.z > block_min && p.z < block_max;
}

// Meshes shared by the tests of one program, each built once.
inline std::shared_ptr<const engine::NavMesh> shared_mesh(const engine::NavGeometry& g) {
    return std::make_shared<const engine::NavMesh>(engine::NavMeshBuilder().build(g));
}

inline std::shared_ptr<const engine::NavMesh> open_floor_mesh() {
    static auto mesh = shared_mesh(floor_geometry());
    return mesh;
}

inline std::shared_ptr<const engine::NavMesh> block_mesh() {
    static auto mesh = shared_mesh(floor_with_block());
    return mesh;
}

}  // namespace nav_test
