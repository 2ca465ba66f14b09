#pragma once
// Internal to the navigation module's sources: Detour types stay out of the public headers.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <vector>

#include "engine/nav/nav_mesh.hpp"

namespace engine {

inline constexpr unsigned short nav_walk_flag = 1;
inline constexpr int nav_query_nodes = 4096;
inline constexpr int nav_max_path_polys = 4096;

struct NavMesh::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    NavAgentShape shape;
    float search[3] = {2.0f, 4.0f, 2.0f};
    std::vector<dtPolyRef> path_scratch;
    std::vector<float> corner_scratch;

    Impl();
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Creates the Detour mesh with these tile parameters, dropping any previous one.
    bool init(const dtNavMeshParams& params);
    // Nearest polygon to a point within half extents; 0 when none.
    dtPolyRef nearest(const float* point, const float* half_extents, float* out_point) const;
    // Straight corners through a polygon corridor; returns the corner count.
    int straight_path(const float* from, const float* to, const dtPolyRef* polys, int npolys,
                      std::vector<float>& corners) const;
};

inline const float* as_floats(const glm::vec3& v) {
    return &v.x;
}
inline glm::vec3 to_vec3(const float* f) {
    return {f[0], f[1], f[2]};
}

}  // namespace engine
