/*
 * Checks the glTF mesh reader against a small file built in memory, then against the game's own
 * body parts file. triangle_file() packs positions, normals and indices into one buffer and
 * splices its arguments into the JSON, so a test can change a single field and leave the rest as
 * it was. The tests make sure a mesh came back before they read it, and the refusal cases look for
 * the reason in the error text.
 */
#include "engine/render/gltf_mesh.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/render/gltf_bytes.hpp"
#include "tests/support/read_file.hpp"

namespace engine {
namespace {

using gltf_test::base64;
using gltf_test::put;

// One triangle at z = 0 facing +Z, three ushort indices, as a tool writes it; `edit` changes the
// JSON text before it is read.
std::string triangle_file(const std::string& extra_accessor_fields = "", const std::string& mode = "4",
                          const std::string& uri_override = "", bool with_normals = true) {
    // The blob holds 36 bytes of positions, 36 of normals and 6 of indices, 78 in all. The
    // bufferViews below state these offsets and lengths as literals, so a change to the order or
    // size of the arrays has to be made there too.
    std::vector<unsigned char> blob;
    const float pos[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // These point to -Z while the winding gives +Z, so a stored normal can be told from a computed
    // one.
    const float nrm[9] = {0, 0, -1, 0, 0, -1, 0, 0, -1};
    const uint16_t idx[3] = {0, 1, 2};
    put(blob, pos, sizeof pos);
    put(blob, nrm, sizeof nrm);
    put(blob, idx, sizeof idx);
    const std::string uri =
        uri_override.empty() ? "data:application/octet-stream;base64," + base64(blob) : uri_override;
    std::ostringstream s;
    // Without normals only the NORMAL attribute is dropped; accessor 1 stays in the list, so the
    // indices are accessor 2 either way. extra_accessor_fields lands inside the positions accessor
    // after its last field, so it has to begin with a comma.
    s << R"({"asset":{"version":"2.0"},"meshes":[{"name":"tri","primitives":[{"attributes":{"POSITION":0)"
      << (with_normals ? R"(,"NORMAL":1)" : "") << R"(},"indices":2,"mode":)" << mode << R"(}]}],)"
      << R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0])"
      << extra_accessor_fields << R"(},)"
      << R"({"bufferView":1,"componentType":5126,"count":3,"type":"VEC3"},)"
      << R"({"bufferView":2,"componentType":5123,"count":3,"type":"SCALAR"}],)"
      << R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":36},)"
      << R"({"buffer":0,"byteOffset":72,"byteLength":6}],)"
      << R"("buffers":[{"byteLength":78,"uri":")" << uri << R"("}]})";
    return s.str();
}

TEST(GltfMesh, ReadsANamedTriangleMesh) {
    std::string error;
    const auto mesh = parse_gltf_mesh(triangle_file(), "tri", &error);
    ASSERT_TRUE(mesh) << error;
    ASSERT_EQ(mesh->vertices.size(), 3u);
    ASSERT_EQ(mesh->indices, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(mesh->vertices[1].position, Vec3(1, 0, 0));
    EXPECT_EQ(mesh->vertices[2].normal, Vec3(0, 0, -1));
}

TEST(GltfMesh, WithoutNormalsTakesTheFaceNormal) {
    const auto mesh = parse_gltf_mesh(triangle_file("", "4", "", false), "tri");
    ASSERT_TRUE(mesh);
    // (b - a) x (c - a) for the triangle above.
    EXPECT_EQ(mesh->vertices[0].normal, Vec3(0, 0, 1));
}

TEST(GltfMesh, RefusesWhatItCannotDrawAndSaysWhy) {
    struct Case {
        const char* name;
        std::string file;
        const char* mesh;
        const char* reason;
    };
    // The last case starts the positions at byte 40 of a bufferView that is 36 bytes long; the one
    // before it names a file where the data URI would be.
    const Case cases[] = {
        {"no such mesh", triangle_file(), "chest", "no mesh named \"chest\""},
        {"lines, not triangles", triangle_file("", "1"), "tri", "not made of triangles"},
        {"not glTF at all", "{\"meshes\": ", "tri", ""},
        {"a buffer in a file beside it", triangle_file("", "4", "body.bin"), "tri", ""},
        {"positions past the end of the buffer", triangle_file(R"(,"byteOffset":40)"), "tri", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(parse_gltf_mesh(c.file, c.mesh, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(GltfMesh, SplitsAPartFromTheFileName) {
    // The part is what follows the '#'; a path without one is all file.
    const MeshAssetPath a = split_mesh_asset("models/body_parts.gltf#chest");
    EXPECT_EQ(a.file, "models/body_parts.gltf");
    EXPECT_EQ(a.part, "chest");
    const MeshAssetPath b = split_mesh_asset("meshes/car.obj");
    EXPECT_EQ(b.file, "meshes/car.obj");
    EXPECT_TRUE(b.part.empty());
    EXPECT_TRUE(is_gltf_path("a.gltf"));
    EXPECT_TRUE(is_gltf_path("a.glb"));
    EXPECT_FALSE(is_gltf_path("a.obj"));
}

TEST(GltfMesh, EveryGameBodyPartReads) {
    const std::string text = test_support::read_file(HC_SOURCE_DIR "/content/models/body_parts.gltf");
    ASSERT_FALSE(text.empty());
    for (const char* part :
         {"pelvis", "chest", "chest_heavy", "head", "head_cap", "head_helmet", "head_hood", "fist", "shoe",
          "toe_cap", "upper_arm", "forearm", "thigh", "shin", "neck", "abdomen"}) {
        SCOPED_TRACE(part);
        std::string error;
        const auto mesh = parse_gltf_mesh(text, part, &error);
        // Ends the whole test at the first part that does not read, with the trace naming it.
        ASSERT_TRUE(mesh) << error;
        const BoundingSphere b = bounding_sphere(*mesh);
        // Parts stand in for a unit box or a capsule 2 high: nothing reaches far outside.
        EXPECT_LT(b.radius, 1.2f);
        for (const Vertex& v : mesh->vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
    }
}

}  // namespace
}  // namespace engine
