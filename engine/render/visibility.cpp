/*
 * Decides what a frame draws: which instances are in view, in what order they are batched, and
 * which lights matter. The index list filled by cull_instances() can go straight to
 * group_by_mesh(), which relies on its check that mesh ids are in range. Output and scratch
 * vectors belong to the caller and are overwritten on each call.
 */
#include "engine/render/visibility.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

BoundingSphere world_bounds(const BoundingSphere& local, const Mat4& model) {
    const Vec3 c = Vec3(model * Vec4(local.center, 1.0f));
    const float sx = glm::dot(Vec3(model[0]), Vec3(model[0]));
    const float sy = glm::dot(Vec3(model[1]), Vec3(model[1]));
    const float sz = glm::dot(Vec3(model[2]), Vec3(model[2]));
    // The columns' squared lengths are compared, so one root is enough: axis scales 1, 2 and 3
    // give max 9, and a radius of 2 becomes 6.
    return {c, local.radius * std::sqrt(std::max({sx, sy, sz}))};
}

CullCounts cull_instances(const std::vector<RenderInstance>& instances,
                          const std::vector<BoundingSphere>& mesh_bounds, const Frustum& frustum, Vec3 eye,
                          float draw_distance, std::vector<uint32_t>& visible) {
    visible.clear();
    CullCounts n;
    for (uint32_t i = 0; i < instances.size(); ++i) {
        const RenderInstance& inst = instances[i];
        // The range check has to come before mesh_bounds is indexed. An instance is counted under
        // the first test it fails.
        if (!inst.enabled || inst.mesh >= mesh_bounds.size()) {
            ++n.disabled;
            continue;
        }
        const BoundingSphere s = world_bounds(mesh_bounds[inst.mesh], inst.model);
        // Measured to the sphere's near side: with draw distance 100 and radius 5, a centre 104
        // away is kept.
        const float reach = draw_distance + s.radius;
        const Vec3 d = s.center - eye;
        if (glm::dot(d, d) > reach * reach) {
            ++n.beyond_distance;
            continue;
        }
        if (!frustum.intersects_sphere(s.center, s.radius)) {
            ++n.outside_frustum;
            continue;
        }
        visible.push_back(i);
    }
    n.visible = static_cast<uint32_t>(visible.size());
    return n;
}

void group_by_mesh(const std::vector<RenderInstance>& instances, size_t mesh_count,
                   std::vector<uint32_t>& indices, std::vector<uint32_t>& counts,
                   std::vector<uint32_t>& scratch) {
    counts.assign(mesh_count + 1, 0);
    // Counting one slot up makes the running sum give each mesh's start. Meshes 0, 1, 0 give
    // counts 0, 2, 1, then starts 0, 2, 3, and the indices become 0, 2, 1. Every mesh id must be
    // below mesh_count.
    for (uint32_t i : indices) ++counts[instances[i].mesh + 1];
    for (size_t m = 1; m <= mesh_count; ++m) counts[m] += counts[m - 1];
    scratch.resize(indices.size());
    for (uint32_t i : indices) scratch[counts[instances[i].mesh]++] = i;
    indices.swap(scratch);
}

void select_lights(const std::vector<RenderLight>& lights, const Frustum& frustum, Vec3 eye,
                   float draw_distance, int max_count, std::vector<uint32_t>& chosen,
                   std::vector<std::pair<float, uint32_t>>& scratch) {
    chosen.clear();
    scratch.clear();
    for (uint32_t i = 0; i < lights.size(); ++i) {
        const RenderLight& l = lights[i];
        if (!l.enabled || l.kind == LightKind::directional || l.range <= 0 || l.intensity <= 0) continue;
        // Negative when the eye is inside the light's range, which sorts such lights first.
        const float gap = glm::length(l.position - eye) - l.range;  // how far the reach is from the eye
        if (gap > draw_distance || !frustum.intersects_sphere(l.position, l.range)) continue;
        scratch.emplace_back(gap, i);
    }
    const size_t keep = std::min(scratch.size(), size_t(std::max(max_count, 0)));
    // Pairs compare by gap, then index, which settles ties by list order. Only the kept part is
    // sorted.
    std::partial_sort(scratch.begin(), scratch.begin() + std::ptrdiff_t(keep), scratch.end());
    for (size_t k = 0; k < keep; ++k) chosen.push_back(scratch[k].second);
}

}  // namespace engine
