/*
 * Collects triangles and boxes as mesh input and measures their extent. Triangles from each source
 * go into one shared vertex array, and their indices are offset by the vertex count before the
 * insertion, so earlier triangles keep their meaning. Boxes stay in a list of their own and become
 * points only when bounds() asks nav_box_corners for their corners.
 */
#include "engine/nav/nav_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

void NavGeometry::add_triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), {a, b, c});
    indices_.insert(indices_.end(), {base, base + 1, base + 2});
}

void NavGeometry::add_quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), {a, b, c, d});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// With min below max both triangles face up: the first edge runs along +z and the second along +x,
// and their cross product points along +y.
void NavGeometry::add_floor(float min_x, float min_z, float max_x, float max_z, float y) {
    add_quad({min_x, y, min_z}, {min_x, y, max_z}, {max_x, y, max_z}, {max_x, y, min_z});
}

// Both checks finish before anything is appended, so a throw leaves the geometry unchanged. With
// 10 vertices already held, incoming index 2 is stored as 12.
void NavGeometry::add_mesh(std::span<const glm::vec3> vertices, std::span<const std::uint32_t> indices) {
    if (indices.size() % 3 != 0)
        throw std::invalid_argument("navigation mesh input: " + std::to_string(indices.size()) +
                                    " indices do not make whole triangles");
    for (std::uint32_t i : indices) {
        if (i >= vertices.size())
            throw std::out_of_range("navigation mesh input: index " + std::to_string(i) + " past " +
                                    std::to_string(vertices.size()) + " vertices");
    }
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    for (std::uint32_t i : indices) indices_.push_back(base + i);
}

void NavGeometry::add_obstacle(const NavBox& box) {
    obstacles_.push_back(box);
}

void NavGeometry::append(const NavGeometry& other) {
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), other.vertices_.begin(), other.vertices_.end());
    for (std::uint32_t i : other.indices_) indices_.push_back(base + i);
    obstacles_.insert(obstacles_.end(), other.obstacles_.begin(), other.obstacles_.end());
}

void NavGeometry::clear() {
    vertices_.clear();
    indices_.clear();
    obstacles_.clear();
}

NavBounds NavGeometry::bounds() const {
    // Without this return, empty geometry would yield the inverted infinite box that seeds the
    // search below.
    if (empty()) return {};
    NavBounds b{glm::vec3(INFINITY), glm::vec3(-INFINITY)};
    auto grow = [&b](glm::vec3 p) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    };
    // Unreferenced vertices do not widen the bounds: only triangles are built.
    for (std::uint32_t i : indices_) grow(vertices_[i]);
    glm::vec3 corners[8];
    for (const NavBox& box : obstacles_) {
        nav_box_corners(box, corners);
        for (glm::vec3 c : corners) grow(c);
    }
    return b;
}

void nav_box_corners(const NavBox& box, glm::vec3 out[8]) {
    const float yaw = box.yaw_degrees * 3.14159265358979f / 180.0f;
    const float s = std::sin(yaw), c = std::cos(yaw);
    // Yaw turns +z toward +x, as a heading does.
    const glm::vec3 ax{c * box.half_extents.x, 0.0f, -s * box.half_extents.x};
    // At yaw 90 the sine is 1 and the cosine about 0, so az becomes (half_extents.z, 0, 0) and the
    // box's depth lies along x.
    const glm::vec3 az{s * box.half_extents.z, 0.0f, c * box.half_extents.z};
    const glm::vec3 up{0.0f, box.half_extents.y, 0.0f};
    // Flipping one sign at a time walks round the edge instead of crossing the diagonal.
    const glm::vec3 footprint[4] = {-ax - az, -ax + az, ax + az, ax - az};
    for (int i = 0; i < 4; ++i) {
        out[i] = box.center + footprint[i] - up;
        out[i + 4] = box.center + footprint[i] + up;
    }
}

}  // namespace engine
