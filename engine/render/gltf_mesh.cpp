/*
 * Reads one named mesh, with or without its skin, from glTF or GLB bytes held in memory. Both
 * parse functions load the model, find the mesh by name and append its primitives one after
 * another to a single vertex and index list; the skinned one also collects joint names, inverse
 * bind matrices and one weight entry per vertex. accessor_ok has to approve an accessor before the
 * read functions touch it, since they use its view and buffer numbers unchecked. The first failure
 * leaves a message through fail and the caller gets nullopt, not a partial mesh.
 */
#include "engine/render/gltf_mesh.hpp"

#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace engine {
namespace {

// Content comes from the game's own folders and bundles; a model naming a file beside it is
// refused rather than read from wherever the process happens to run.
bool no_file(const std::string&, void*) {
    return false;
}
std::string same_path(const std::string& p, void*) {
    return p;
}
bool no_read(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err) *err += "external file \"" + path + "\" refused: buffers must be embedded";
    return false;
}
bool no_write(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}

// Returns false so that a bool function can report and leave in one statement. A null error
// pointer drops the message.
bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// An element must lie inside its buffer view, and the view inside its buffer: an accessor never
// reads another accessor's data.
bool inside_view(const tinygltf::BufferView& view, const tinygltf::Buffer& buffer, size_t at, size_t size) {
    // `at` counts from the start of the buffer, not of the view. In a view at 100 of length 48, a
    // 12-byte element at 136 ends at 148 and fits; one at 140 ends at 152 and is refused.
    const size_t view_end = view.byteOffset + view.byteLength;
    return view_end <= buffer.data.size() && at >= view.byteOffset && at + size <= view_end;
}

// Reads element `i` of a float accessor of `n` components into `out`.
bool read_floats(const tinygltf::Model& model, const tinygltf::Accessor& a, size_t i, int n, float* out) {
    const tinygltf::BufferView& view = model.bufferViews[size_t(a.bufferView)];
    const tinygltf::Buffer& buffer = model.buffers[size_t(view.buffer)];
    const size_t size = sizeof(float) * size_t(n);
    // A byteStride of 0 means the elements are tightly packed; otherwise they are interleaved with
    // other data. With view offset 100, accessor offset 12 and stride 32, element 2 starts at 100
    // + 12 + 64 = 176.
    const size_t stride = view.byteStride ? view.byteStride : size;
    const size_t at = view.byteOffset + a.byteOffset + i * stride;
    if (!inside_view(view, buffer, at, size)) return false;
    // Copied bytewise because the data need not be aligned for a float.
    std::memcpy(out, buffer.data.data() + at, size);
    return true;
}

// Holds when the accessor exists, has exactly this type and component type, and leads to an
// existing view and buffer. The element count and byte range are not checked here: the read
// functions check the range element by element.
bool accessor_ok(const tinygltf::Model& model, int index, int type, int component) {
    if (index < 0 || size_t(index) >= model.accessors.size()) return false;
    const tinygltf::Accessor& a = model.accessors[size_t(index)];
    // Sparse accessors are refused because the readers take plain view data and would miss the
    // replaced elements.
    if (a.type != type || a.componentType != component || a.sparse.isSparse) return false;
    // glTF allows an accessor without a view, which tinygltf gives as -1; there are no bytes to
    // read then, so it is refused.
    if (a.bufferView < 0 || size_t(a.bufferView) >= model.bufferViews.size()) return false;
    const tinygltf::BufferView& v = model.bufferViews[size_t(a.bufferView)];
    return v.buffer >= 0 && size_t(v.buffer) < model.buffers.size();
}

// Widens an index of 1, 2 or 4 bytes to 32 bits. Any component type other than unsigned byte or
// short is read as 4 bytes, so the caller must have admitted only the three unsigned types.
bool read_index(const tinygltf::Model& model, const tinygltf::Accessor& a, size_t i, uint32_t& out) {
    const tinygltf::BufferView& view = model.bufferViews[size_t(a.bufferView)];
    const tinygltf::Buffer& buffer = model.buffers[size_t(view.buffer)];
    const size_t size = a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE    ? 1
                        : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2
                                                                                    : 4;
    const size_t stride = view.byteStride ? view.byteStride : size;
    const size_t at = view.byteOffset + a.byteOffset + i * stride;
    if (!inside_view(view, buffer, at, size)) return false;
    const unsigned char* p = buffer.data.data() + at;
    if (size == 1) {
        out = p[0];
    } else if (size == 2) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        out = v;
    } else {
        std::memcpy(&out, p, 4);
    }
    return true;
}

// Appends one primitive to the mesh. A failure can leave some of its vertices or indices behind,
// so the caller must discard the mesh.
bool add_primitive(const tinygltf::Model& model, const tinygltf::Primitive& prim, MeshData& mesh,
                   std::string* error) {
    // tinygltf uses -1 for a mode that is not set, and triangles are glTF's default. Strips, fans,
    // lines and points are refused.
    if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1)
        return fail(error, "a primitive is not made of triangles");
    const auto pos = prim.attributes.find("POSITION");
    if (pos == prim.attributes.end() ||
        !accessor_ok(model, pos->second, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT))
        return fail(error, "a primitive has no float VEC3 POSITION");
    const tinygltf::Accessor& positions = model.accessors[size_t(pos->second)];
    const tinygltf::Accessor* normals = nullptr;
    if (const auto n = prim.attributes.find("NORMAL"); n != prim.attributes.end()) {
        if (!accessor_ok(model, n->second, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT))
            return fail(error, "NORMAL is not float VEC3");
        normals = &model.accessors[size_t(n->second)];
        // Normals are read with the position's index, so there must be one for each position.
        if (normals->count != positions.count) return fail(error, "NORMAL and POSITION counts differ");
    }
    const tinygltf::Accessor* uvs = nullptr;
    if (const auto t = prim.attributes.find("TEXCOORD_0"); t != prim.attributes.end()) {
        // Texture coordinates are treated more leniently than normals: in another format or count
        // they are ignored, and the vertices keep the uv that Vertex starts with.
        if (accessor_ok(model, t->second, TINYGLTF_TYPE_VEC2, TINYGLTF_COMPONENT_TYPE_FLOAT) &&
            model.accessors[size_t(t->second)].count == positions.count)
            uvs = &model.accessors[size_t(t->second)];
    }
    // Indices in the file count from the primitive's own first vertex, so they are shifted by the
    // vertices already in the mesh. After 24 vertices, index 2 becomes 26.
    const uint32_t base = uint32_t(mesh.vertices.size());
    for (size_t i = 0; i < positions.count; ++i) {
        Vertex v;
        if (!read_floats(model, positions, i, 3, &v.position.x))
            return fail(error, "POSITION runs past its buffer");
        if (normals && !read_floats(model, *normals, i, 3, &v.normal.x))
            return fail(error, "NORMAL runs past its buffer");
        if (uvs && !read_floats(model, *uvs, i, 2, &v.uv.x))
            return fail(error, "TEXCOORD_0 runs past its buffer");
        mesh.vertices.push_back(v);
    }
    std::vector<uint32_t> local;
    if (prim.indices >= 0) {
        const bool ok =
            accessor_ok(model, prim.indices, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) ||
            accessor_ok(model, prim.indices, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) ||
            accessor_ok(model, prim.indices, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE);
        if (!ok) return fail(error, "indices are not unsigned integers");
        const tinygltf::Accessor& ia = model.accessors[size_t(prim.indices)];
        local.resize(ia.count);
        for (size_t i = 0; i < ia.count; ++i) {
            if (!read_index(model, ia, i, local[i])) return fail(error, "indices run past their buffer");
            // Checked against this primitive's own count, so after the shift an index can't reach
            // another primitive's vertices or run past the list when normals are computed below.
            if (local[i] >= positions.count) return fail(error, "an index names no vertex");
        }
    } else {
        // Without indices the vertices are taken in order, three to a triangle.
        local.resize(positions.count);
        for (size_t i = 0; i < local.size(); ++i) local[i] = uint32_t(i);
    }
    // The loop below reads three indices at a time; a count of 7 would make it run past the end.
    if (local.size() % 3 != 0) return fail(error, "the index count is not a whole number of triangles");
    for (size_t i = 0; i < local.size(); i += 3) {
        const uint32_t a = base + local[i], b = base + local[i + 1], c = base + local[i + 2];
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
        // Without given normals, each triangle writes its own face normal to its three corners, so
        // a shared vertex ends with that of the last triangle using it. Corners (0,0,0), (1,0,0),
        // (0,1,0) give (0,0,1): counter-clockwise order faces the viewer.
        if (!normals) {
            Vertex& va = mesh.vertices[a];
            const Vec3 n =
                glm::cross(mesh.vertices[b].position - va.position, mesh.vertices[c].position - va.position);
            const float len = glm::length(n);
            // A triangle without area has no direction, and dividing by its zero length would give
            // NaN; its corners keep the normal they had.
            if (len > 0) {
                for (uint32_t k : {a, b, c}) mesh.vertices[k].normal = n / len;
            }
        }
    }
    return true;
}

bool load_model(std::string_view bytes, tinygltf::Model& model, std::string* error) {
    tinygltf::TinyGLTF loader;
    // The callbacks must be set before loading, as the loader goes through them for files the
    // model names.
    loader.SetFsCallbacks({&no_file, &same_path, &no_read, &no_write, nullptr});
    std::string err, warn;
    // A GLB file begins with the four bytes "glTF"; anything else is parsed as JSON text. The
    // content decides, not a file extension.
    const bool binary = bytes.size() >= 4 && bytes.substr(0, 4) == "glTF";
    const bool ok =
        binary ? loader.LoadBinaryFromMemory(&model, &err, &warn,
                                             reinterpret_cast<const unsigned char*>(bytes.data()),
                                             unsigned(bytes.size()), "")
               : loader.LoadASCIIFromString(&model, &err, &warn, bytes.data(), unsigned(bytes.size()), "");
    // The loader's own message is passed on when it has one. Its warnings are dropped.
    if (!ok) return fail(error, err.empty() ? "not a glTF file" : err);
    return true;
}

// Reads element `i` of a VEC4 joint-index accessor (unsigned bytes or shorts).
bool read_joints(const tinygltf::Model& model, const tinygltf::Accessor& a, size_t i, uint16_t* out) {
    const tinygltf::BufferView& view = model.bufferViews[size_t(a.bufferView)];
    const tinygltf::Buffer& buffer = model.buffers[size_t(view.buffer)];
    // Anything but unsigned bytes is read as shorts, so add_weights checks the type first. One
    // element is 4 or 8 bytes.
    const size_t one = a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ? 1 : 2;
    const size_t stride = view.byteStride ? view.byteStride : 4 * one;
    const size_t at = view.byteOffset + a.byteOffset + i * stride;
    if (!inside_view(view, buffer, at, 4 * one)) return false;
    const unsigned char* p = buffer.data.data() + at;
    for (int k = 0; k < 4; ++k) {
        if (one == 1) {
            out[k] = p[k];
        } else {
            std::memcpy(&out[k], p + 2 * k, 2);
        }
    }
    return true;
}

// Appends the joints and weights of one primitive's `count` vertices.
bool add_weights(const tinygltf::Model& model, const tinygltf::Primitive& prim, size_t count,
                 size_t joint_count, std::vector<SkinWeights>& out, std::string* error) {
    const auto j = prim.attributes.find("JOINTS_0");
    const auto w = prim.attributes.find("WEIGHTS_0");
    if (j == prim.attributes.end() || w == prim.attributes.end())
        return fail(error, "a skinned primitive has no JOINTS_0 and WEIGHTS_0");
    if (!accessor_ok(model, j->second, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) &&
        !accessor_ok(model, j->second, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT))
        return fail(error, "JOINTS_0 is not unsigned byte or short VEC4");
    if (!accessor_ok(model, w->second, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_FLOAT))
        return fail(error, "WEIGHTS_0 is not float VEC4");
    const tinygltf::Accessor& joints = model.accessors[size_t(j->second)];
    const tinygltf::Accessor& weights = model.accessors[size_t(w->second)];
    // One entry per vertex keeps the weight list parallel to the vertex list: entry i belongs to
    // vertex i of the merged mesh.
    if (joints.count != count || weights.count != count)
        return fail(error, "JOINTS_0 or WEIGHTS_0 count differs from POSITION");
    for (size_t i = 0; i < count; ++i) {
        SkinWeights sw;
        if (!read_joints(model, joints, i, sw.joint)) return fail(error, "JOINTS_0 runs past its buffer");
        if (!read_floats(model, weights, i, 4, sw.weight))
            return fail(error, "WEIGHTS_0 runs past its buffer");
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k) {
            // Written as a negated comparison so that NaN, for which every ordering test is false,
            // is refused too; isfinite catches infinity.
            if (!(sw.weight[k] >= 0.0f) || !std::isfinite(sw.weight[k]))
                return fail(error, "a vertex weight is negative or not a number");
            // A joint of no weight moves nothing; it is pointed at joint 0 so it names a real one.
            if (sw.weight[k] == 0.0f) sw.joint[k] = 0;
            // Comes after the reset above, so an unused slot with an arbitrary joint number
            // doesn't reject the model.
            if (sw.joint[k] >= joint_count) return fail(error, "a vertex names a joint the skin lacks");
            sum += sw.weight[k];
        }
        // Guards the division below against a sum of zero or close to it.
        if (!(sum > 1e-6f)) return fail(error, "a vertex has no weight");
        // Scales the weights to add up to 1: 0.5, 0.25, 0, 0 has the sum 0.75 and becomes 0.667,
        // 0.333, 0, 0.
        for (float& x : sw.weight) x /= sum;
        out.push_back(sw);
    }
    return true;
}

// Returns the first mesh with exactly this name, or null. The pointer leads into the model and is
// valid only as long as the model lives. The index is written only on a match.
const tinygltf::Mesh* find_mesh(const tinygltf::Model& model, std::string_view name, int* index = nullptr) {
    for (size_t i = 0; i < model.meshes.size(); ++i) {
        if (model.meshes[i].name != name) continue;
        if (index) *index = int(i);
        return &model.meshes[i];
    }
    return nullptr;
}

}  // namespace

// Gathers all primitives of the named mesh into one MeshData; a single bad primitive rejects the
// whole mesh.
std::optional<MeshData> parse_gltf_mesh(std::string_view bytes, std::string_view mesh_name,
                                        std::string* error) {
    tinygltf::Model model;
    if (!load_model(bytes, model, error)) return std::nullopt;
    const tinygltf::Mesh* m = find_mesh(model, mesh_name);
    if (!m) {
        fail(error, "no mesh named \"" + std::string(mesh_name) + "\"");
        return std::nullopt;
    }
    MeshData mesh;
    for (const tinygltf::Primitive& p : m->primitives)
        if (!add_primitive(model, p, mesh, error)) return std::nullopt;
    // Reached when the mesh has no primitives or they are all empty.
    if (mesh.indices.empty()) {
        fail(error, "mesh \"" + std::string(mesh_name) + "\" has no triangles");
        return std::nullopt;
    }
    return mesh;
}

std::optional<SkinnedMesh> parse_gltf_skinned_mesh(std::string_view bytes, std::string_view mesh_name,
                                                   std::string* error) {
    tinygltf::Model model;
    if (!load_model(bytes, model, error)) return std::nullopt;
    // Nodes refer to a mesh by number, so the index is needed besides the pointer to find the
    // skin.
    int mesh_index = -1;
    const tinygltf::Mesh* m = find_mesh(model, mesh_name, &mesh_index);
    if (!m) {
        fail(error, "no mesh named \"" + std::string(mesh_name) + "\"");
        return std::nullopt;
    }
    // The skin is the one of the first node drawing this mesh with a skin.
    const tinygltf::Skin* skin = nullptr;
    for (const tinygltf::Node& n : model.nodes) {
        // A node whose skin number is out of range is passed over, and the search goes on.
        if (n.mesh == mesh_index && n.skin >= 0 && size_t(n.skin) < model.skins.size()) {
            skin = &model.skins[size_t(n.skin)];
            break;
        }
    }
    if (!skin) {
        fail(error, "mesh \"" + std::string(mesh_name) + "\" has no skin");
        return std::nullopt;
    }
    SkinnedMesh out;
    if (skin->joints.empty() || skin->joints.size() > max_skin_joints) {
        fail(error, "a skin needs 1 to " + std::to_string(max_skin_joints) + " joints");
        return std::nullopt;
    }
    // Names are kept in the skin's joint order, which is the order the vertices' joint numbers
    // count in. Sorting or dropping any would attach vertices to the wrong joints. An unnamed
    // joint is refused, since the result identifies joints only by name.
    for (int j : skin->joints) {
        if (j < 0 || size_t(j) >= model.nodes.size() || model.nodes[size_t(j)].name.empty()) {
            fail(error, "a skin joint is not a named node");
            return std::nullopt;
        }
        out.joint_names.push_back(model.nodes[size_t(j)].name);
    }
    // Identity is glTF's default and stays in place when the skin gives no matrices.
    out.inverse_bind.assign(skin->joints.size(), Mat4(1.0f));
    if (skin->inverseBindMatrices >= 0) {
        // The matrices are matched to joints by position, so their count must be the same.
        if (!accessor_ok(model, skin->inverseBindMatrices, TINYGLTF_TYPE_MAT4,
                         TINYGLTF_COMPONENT_TYPE_FLOAT) ||
            model.accessors[size_t(skin->inverseBindMatrices)].count != skin->joints.size()) {
            fail(error, "inverseBindMatrices is not one float MAT4 per joint");
            return std::nullopt;
        }
        const tinygltf::Accessor& a = model.accessors[size_t(skin->inverseBindMatrices)];
        for (size_t j = 0; j < out.inverse_bind.size(); ++j) {
            float v[16];
            if (!read_floats(model, a, j, 16, v)) {
                fail(error, "inverseBindMatrices runs past its buffer");
                return std::nullopt;
            }
            for (float x : v) {
                if (!std::isfinite(x)) {
                    fail(error, "an inverse bind matrix is not finite");
                    return std::nullopt;
                }
            }
            std::memcpy(&out.inverse_bind[j][0][0], v, sizeof(v));  // both column-major
        }
    }
    for (const tinygltf::Primitive& p : m->primitives) {
        // Remembered so the difference afterwards is the number of vertices this primitive added:
        // 100 before and 160 after means 60 weight entries. add_primitive must therefore run
        // before add_weights.
        const size_t before = out.mesh.vertices.size();
        if (!add_primitive(model, p, out.mesh, error)) return std::nullopt;
        if (!add_weights(model, p, out.mesh.vertices.size() - before, out.joint_names.size(), out.weights,
                         error))
            return std::nullopt;
    }
    if (out.mesh.indices.empty()) {
        fail(error, "mesh \"" + std::string(mesh_name) + "\" has no triangles");
        return std::nullopt;
    }
    return out;
}

// Splits at the first '#': "hero.glb#Body" gives "hero.glb" and "Body". Without a '#' the whole
// path is the file and the mesh name is empty.
MeshAssetPath split_mesh_asset(std::string_view path) {
    const size_t hash = path.find('#');
    if (hash == std::string_view::npos) return {path, {}};
    return {path.substr(0, hash), path.substr(hash + 1)};
}

// Compares the ending exactly, so ".GLB" doesn't match. Nor does a path that still carries its
// "#mesh" part; split_mesh_asset has to take that off first.
bool is_gltf_path(std::string_view file) {
    auto ends = [&](std::string_view ext) {
        // The size test comes first because substr would be given a wrapped-around position for a
        // name shorter than the extension.
        return file.size() >= ext.size() && file.substr(file.size() - ext.size()) == ext;
    };
    return ends(".gltf") || ends(".glb");
}

}  // namespace engine
