#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/mesh_data.hpp"

namespace engine {

// Up to four joints move each vertex; the weights sum to 1.
struct SkinWeights {
    uint16_t joint[4] = {0, 0, 0, 0};
    float weight[4] = {1.0f, 0.0f, 0.0f, 0.0f};
};

// A mesh bound to a skeleton: its bind-pose vertices, each vertex's joints and weights, and per
// joint the inverse of its bind-pose transform and the name of the bone object it follows.
struct SkinnedMesh {
    MeshData mesh;
    std::vector<SkinWeights> weights;  // one per vertex
    std::vector<Mat4> inverse_bind;    // one per joint
    std::vector<std::string> joint_names;
};

inline constexpr size_t max_skin_joints = 128;

// Moves every vertex of `skin` by its joints: `palette[j]` is joint j's world transform times its
// inverse bind matrix. Writes skin.mesh.vertices.size() vertices to `out`, in world space.
void skin_vertices(const SkinnedMesh& skin, const Mat4* palette, Vertex* out);

}  // namespace engine
