#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/render/frustum.hpp"
#include "engine/render/mesh_data.hpp"
#include "engine/render/render_frame.hpp"

namespace engine {

struct CullCounts {
    uint32_t visible = 0;
    uint32_t outside_frustum = 0;
    uint32_t beyond_distance = 0;
    uint32_t disabled = 0;  // switched off, or naming no known mesh
};

// The mesh's sphere moved by the model matrix (the radius scaled by the largest axis scale).
BoundingSphere world_bounds(const BoundingSphere& local, const Mat4& model);

// Fills `visible` with the indices, in order, of the enabled instances whose bounds meet the
// frustum and come within `draw_distance` of `eye`. `mesh_bounds` is indexed by mesh id.
CullCounts cull_instances(const std::vector<RenderInstance>& instances,
                          const std::vector<BoundingSphere>& mesh_bounds, const Frustum& frustum, Vec3 eye,
                          float draw_distance, std::vector<uint32_t>& visible);

// Reorders `indices` so instances of one mesh are together, meshes in id order, each mesh's
// instances in their original order. `counts` and `scratch` are working storage.
void group_by_mesh(const std::vector<RenderInstance>& instances, size_t mesh_count,
                   std::vector<uint32_t>& indices, std::vector<uint32_t>& counts,
                   std::vector<uint32_t>& scratch);

// Fills `chosen` with up to `max_count` enabled point and spot lights whose reach meets the frustum
// and the draw distance, the ones reaching closest to the eye first (ties by list order).
void select_lights(const std::vector<RenderLight>& lights, const Frustum& frustum, Vec3 eye,
                   float draw_distance, int max_count, std::vector<uint32_t>& chosen,
                   std::vector<std::pair<float, uint32_t>>& scratch);

}  // namespace engine
