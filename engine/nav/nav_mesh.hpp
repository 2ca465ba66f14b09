#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/nav/nav_geometry.hpp"
#include "engine/nav/nav_vec.hpp"

namespace engine {

enum class NavPathStatus {
    none,     // start or end is off the mesh
    partial,  // the end cannot be reached; the path stops at the closest reachable point
    complete,
};

struct NavPath {
    NavPathStatus status = NavPathStatus::none;
    std::vector<glm::vec3> corners;  // from the start to the end, both on the mesh
    float length = 0.0f;             // along the corners

    bool found() const { return status != NavPathStatus::none; }
};

// The agent a mesh was cut for, kept with the mesh so a cached file describes itself.
struct NavAgentShape {
    float radius = 0.0f;
    float height = 0.0f;
    float max_climb = 0.0f;
};

// A built navigation mesh: convex walkable polygons in tiles, with path queries. Default-constructed
// it is empty and every query finds nothing. Queries are not safe across threads.
class NavMesh {
  public:
    NavMesh();
    ~NavMesh();
    NavMesh(NavMesh&&) noexcept;
    NavMesh& operator=(NavMesh&&) noexcept;

    bool empty() const { return polygon_count() == 0; }
    int tile_count() const;
    int polygon_count() const;
    NavBounds bounds() const;
    const NavAgentShape& agent_shape() const;

    // How far from a point nearest_point and the path ends look for the mesh (half sizes).
    glm::vec3 search_extents() const;
    void set_search_extents(glm::vec3 half_extents);

    std::optional<glm::vec3> nearest_point(glm::vec3 point) const;
    std::optional<glm::vec3> nearest_point(glm::vec3 point, glm::vec3 half_extents) const;
    NavPath find_path(glm::vec3 from, glm::vec3 to) const;
    // Length of the path from one point to the other; empty when either end is off the mesh.
    std::optional<float> path_length(glm::vec3 from, glm::vec3 to) const;

    // A self-checking byte image of the mesh. deserialize rejects truncated or damaged images,
    // saying why through error.
    std::vector<std::uint8_t> serialize() const;
    static std::optional<NavMesh> deserialize(std::span<const std::uint8_t> bytes,
                                              std::string* error = nullptr);

    struct Impl;
    Impl& impl() const { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
