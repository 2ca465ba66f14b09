/*
 * Bends a mesh on the CPU by linear blend skinning: each vertex goes through the weighted sum of
 * its joints' palette matrices.
 */
#include "engine/render/skinned_mesh.hpp"

namespace engine {

void skin_vertices(const SkinnedMesh& skin, const Mat4* palette, Vertex* out) {
    const size_t n = skin.mesh.vertices.size();
    for (size_t i = 0; i < n; ++i) {
        const Vertex& v = skin.mesh.vertices[i];
        const SkinWeights& w = skin.weights[i];
        // Blend the joint matrices, then move the vertex once.
        Mat4 m = palette[w.joint[0]] * w.weight[0];
        for (int k = 1; k < 4; ++k) {
            if (w.weight[k] != 0.0f) m += palette[w.joint[k]] * w.weight[k];
        }
        Vertex& o = out[i];
        o.position = Vec3(m * Vec4(v.position, 1.0f));
        const Vec3 normal = glm::mat3(m) * v.normal;
        const float len2 = glm::dot(normal, normal);
        // A normal the blend has shrunk to almost nothing has no usable direction to scale up, so
        // the bind-pose normal stands in.
        o.normal = len2 > 1e-12f ? normal * glm::inversesqrt(len2) : v.normal;
        o.uv = v.uv;
    }
}

}  // namespace engine
