#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/nav/nav_vec.hpp"

namespace engine {

// A solid box that walkable space flows round: a building, a crate, a parked truck.
// Rotated about the vertical axis by yaw_degrees.
struct NavBox {
    glm::vec3 center{0.0f};
    glm::vec3 half_extents{0.5f};
    float yaw_degrees = 0.0f;
};

struct NavBounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

// What a navigation mesh is built from: a triangle soup of surfaces (walkable where flat enough,
// whichever way a triangle winds) plus box obstacles. Scenes that load additively append theirs.
class NavGeometry {
  public:
    void add_triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c);
    // Two triangles a-b-c and a-c-d.
    void add_quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d);
    // A flat rectangle at height y spanning [min_x, max_x] x [min_z, max_z].
    void add_floor(float min_x, float min_z, float max_x, float max_z, float y = 0.0f);
    // Indexed triangles; throws std::out_of_range when an index points past the vertices and
    // std::invalid_argument when the index count is not a multiple of three.
    void add_mesh(std::span<const glm::vec3> vertices, std::span<const std::uint32_t> indices);
    void add_obstacle(const NavBox& box);
    void append(const NavGeometry& other);
    void clear();

    bool empty() const { return indices_.empty() && obstacles_.empty(); }
    std::size_t triangle_count() const { return indices_.size() / 3; }
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    const std::vector<NavBox>& obstacles() const { return obstacles_; }

    // Bounds of every triangle and obstacle; all zero when empty.
    NavBounds bounds() const;

  private:
    std::vector<glm::vec3> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<NavBox> obstacles_;
};

// The eight corners of a box: the bottom four in order round the footprint, then the top four above them.
void nav_box_corners(const NavBox& box, glm::vec3 out[8]);

}  // namespace engine
