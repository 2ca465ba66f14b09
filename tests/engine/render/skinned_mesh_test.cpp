/*
 * Checks skinned meshes from the glTF text to the frame that is drawn. The first tests build a
 * small file in memory, read it, and spoil it one field at a time to see the reader refuse it with
 * a fitting message. The next move a vertex by a known palette and read the bodies in the content
 * folder. The fixture at the end replaces the skin loader and the mesh writer with lambdas that
 * count or record their calls, so each collect() can be checked both by the instances in its frame
 * and by the vertices it wrote.
 */
#include "engine/render/skinned_mesh.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/gltf_mesh.hpp"
#include "engine/render/hit_flash.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"
#include "tests/engine/render/gltf_bytes.hpp"
#include "tests/engine/render/render_world.hpp"
#include "tests/support/read_file.hpp"

namespace hc_test {
namespace {

using namespace engine;

using gltf_test::base64;
using gltf_test::put;

// What a skinned test file holds; each field can be spoiled by a case.
struct SkinFile {
    // Vertex 0 follows joint 0, vertex 1 follows joint 1, and vertex 2 is shared by both. The
    // other slots name joint 0 but have weight 0, so they add nothing.
    uint8_t joints[3][4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}};
    float weights[3][4] = {{1, 0, 0, 0}, {2, 0, 0, 0}, {1, 1, 0, 0}};  // sums are renormalised
    // Changes only the count the accessor states; the buffer holds two matrices whatever this
    // says.
    int ibm_count = 2;
    bool with_weights = true;
    bool with_skin = true;
    // JSON text put in as it stands. Nodes 0 and 1 are "A" and "B", and node 2 is the one that
    // carries the mesh.
    std::string joint_nodes = "[0,1]";
    float ibm_b_y = -1.0f;  // joint "B" rests at y = 1
};

// One triangle skinned to joints "A" (at the origin) and "B" (one up), as a tool writes it.
std::string skinned_file(const SkinFile& f) {
    // The parts go in one after another without padding, and the byte offsets in the JSON below
    // are written out by hand. A change to the size or order of any part needs the matching
    // bufferViews and the buffer's total of 230 changed too.
    std::vector<unsigned char> blob;
    const float pos[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const uint16_t idx[3] = {0, 1, 2};
    float ibm[32] = {};
    // Both matrices start as the identity: the diagonal of a 4x4 matrix lies at elements 0, 5, 10
    // and 15.
    for (int m = 0; m < 2; ++m)
        for (int k = 0; k < 4; ++k) ibm[m * 16 + k * 5] = 1.0f;
    // Element 13 is column 3, row 1 of a column-major matrix, its y translation. At -1 it undoes
    // the rest position of "B", whose node is translated by +1.
    ibm[16 + 13] = f.ibm_b_y;
    put(blob, pos, sizeof pos);              // 0..36
    put(blob, f.joints, sizeof f.joints);    // 36..48
    put(blob, f.weights, sizeof f.weights);  // 48..96
    put(blob, ibm, sizeof ibm);              // 96..224
    put(blob, idx, sizeof idx);              // 224..230
    std::ostringstream s;
    // The attributes refer to accessors by position: 0 positions, 1 joints, 2 weights, 3 inverse
    // bind matrices, 4 indices. Leaving out WEIGHTS_0 or the node's skin therefore drops only the
    // reference, and the numbering stays the same.
    s << R"({"asset":{"version":"2.0"},"nodes":[{"name":"A","children":[1]},{"name":"B","translation":[0,1,0]},)"
      << R"({"name":"body","mesh":0)" << (f.with_skin ? R"(,"skin":0)" : "") << R"(}],)"
      << R"("skins":[{"joints":)" << f.joint_nodes << R"(,"inverseBindMatrices":3}],)"
      << R"("meshes":[{"name":"body","primitives":[{"attributes":{"POSITION":0,"JOINTS_0":1)"
      << (f.with_weights ? R"(,"WEIGHTS_0":2)" : "") << R"(},"indices":4}]}],)"
      << R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},)"
      << R"({"bufferView":1,"componentType":5121,"count":3,"type":"VEC4"},)"
      << R"({"bufferView":2,"componentType":5126,"count":3,"type":"VEC4"},)"
      << R"({"bufferView":3,"componentType":5126,"count":)" << f.ibm_count << R"(,"type":"MAT4"},)"
      << R"({"bufferView":4,"componentType":5123,"count":3,"type":"SCALAR"}],)"
      << R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":12},)"
      << R"({"buffer":0,"byteOffset":48,"byteLength":48},{"buffer":0,"byteOffset":96,"byteLength":128},)"
      << R"({"buffer":0,"byteOffset":224,"byteLength":6}],)"
      << R"("buffers":[{"byteLength":230,"uri":"data:application/octet-stream;base64,)" << base64(blob)
      << R"("}]})";
    return s.str();
}

TEST(SkinnedMesh, ReadsJointsWeightsAndInverseBindMatrices) {
    std::string error;
    // An untouched SkinFile is the valid file, so a failure here means the reader or the builder
    // is wrong, not a spoiled field.
    const auto skin = parse_gltf_skinned_mesh(skinned_file({}), "body", &error);
    ASSERT_TRUE(skin) << error;
    EXPECT_EQ(skin->joint_names, (std::vector<std::string>{"A", "B"}));
    ASSERT_EQ(skin->mesh.vertices.size(), 3u);
    ASSERT_EQ(skin->weights.size(), 3u);
    EXPECT_EQ(skin->mesh.indices, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(skin->weights[1].joint[0], 1);
    EXPECT_FLOAT_EQ(skin->weights[1].weight[0], 1.0f) << "weights summing to 2 are renormalised";
    // Vertex 2 has weights 1 and 1, a sum of 2, so each becomes 0.5.
    EXPECT_FLOAT_EQ(skin->weights[2].weight[0], 0.5f);
    EXPECT_FLOAT_EQ(skin->weights[2].weight[1], 0.5f);
    ASSERT_EQ(skin->inverse_bind.size(), 2u);
    EXPECT_FLOAT_EQ(skin->inverse_bind[1][3][1], -1.0f) << "column-major, translation in the last column";
    // The same file read as a plain mesh still gives its triangle.
    EXPECT_TRUE(parse_gltf_mesh(skinned_file({}), "body", &error)) << error;
}

TEST(SkinnedMesh, RefusesSkinsItCannotFollowAndSaysWhy) {
    struct Case {
        const char* name;
        SkinFile file;
        const char* says;
    };
    std::vector<Case> cases;
    // Each case starts from a fresh valid file and has one thing spoiled, so the message can only
    // be about that.
    auto add = [&](const char* name, const char* says, auto spoil) {
        Case c{name, {}, says};
        spoil(c.file);
        cases.push_back(c);
    };
    add("no skin on the mesh's node", "has no skin", [](SkinFile& f) { f.with_skin = false; });
    add("no weights", "JOINTS_0 and WEIGHTS_0", [](SkinFile& f) { f.with_weights = false; });
    // The skin has two joints, so 1 is the last valid index and 2 is the first one past it.
    add("a joint past the skin's", "a joint the skin lacks", [](SkinFile& f) { f.joints[1][0] = 2; });
    // All four weights of vertex 0 are now zero, a sum that cannot be scaled up to 1.
    add("a vertex of no weight", "no weight", [](SkinFile& f) { f.weights[0][0] = 0; });
    // The weights 1 and -1 also sum to zero, yet the message has to name the negative weight and
    // not the missing sum.
    add("a negative weight", "negative", [](SkinFile& f) { f.weights[2][1] = -1; });
    add("a weight not a number", "not a number", [](SkinFile& f) { f.weights[2][1] = std::nanf(""); });
    add("one bind matrix for two joints", "one float MAT4 per joint", [](SkinFile& f) { f.ibm_count = 1; });
    add("a bind matrix not finite", "not finite", [](SkinFile& f) { f.ibm_b_y = INFINITY; });
    // The file has nodes 0 to 2, so 7 points past the end.
    add("a joint that is no node", "named node", [](SkinFile& f) { f.joint_nodes = "[0,7]"; });
    add("an unnamed joint", "named node", [](SkinFile& f) { f.joint_nodes = "[0,2]"; });  // the mesh node
    add("no joints", "1 to 128 joints", [](SkinFile& f) { f.joint_nodes = "[]"; });
    for (const Case& c : cases) {
        std::string error;
        const std::string text = skinned_file(c.file);
        // The unnamed-joint case needs a node with no name: give the mesh node none.
        std::string edited = text;
        if (std::string(c.name) == "an unnamed joint") {
            // Only the node has "mesh" right after its name; the entry in the meshes list has
            // "primitives" there. Cutting the name out here leaves the mesh itself still called
            // "body", so the lookup by name succeeds and the joint is what gets refused.
            const size_t at = edited.find(R"("name":"body","mesh")");
            edited.replace(at, std::strlen(R"("name":"body",)"), "");
        }
        EXPECT_FALSE(parse_gltf_skinned_mesh(edited, "body", &error)) << c.name;
        // The text of the error is compared as well, because a file refused for another reason
        // would otherwise pass.
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(parse_gltf_skinned_mesh(skinned_file({}), "legs", &error));
    EXPECT_NE(error.find("no mesh named"), std::string::npos) << error;
}

// The palette is given directly and the skin has no inverse bind matrices, so the expected values
// depend on the blend alone. Half way between staying and moving up 2, for example, y is 0.5 * 1 +
// 0.5 * 3 = 2.
TEST(SkinnedMesh, MovesEachVertexByItsBlendOfJoints) {
    SkinnedMesh skin;
    skin.mesh.vertices.resize(1);
    skin.mesh.vertices[0].position = Vec3(0, 1, 0);
    skin.mesh.vertices[0].normal = Vec3(1, 0, 0);
    skin.weights.resize(1);
    const Mat4 up = glm::translate(Mat4(1.0f), Vec3(0, 2, 0));
    // A quarter turn about z also takes the vertex at (0, 1, 0) to (-1, 0, 0), and averaging that
    // with the unturned place gives the (-0.5, 0.5, 0) of the last case.
    const Mat4 turn = glm::rotate(Mat4(1.0f), glm::radians(90.0f), Vec3(0, 0, 1));  // x -> y
    struct Case {
        const char* name;
        SkinWeights w;
        Vec3 position, normal;
    };
    const Mat4 palette[3] = {Mat4(1.0f), up, turn};
    const Case cases[] = {
        {"one joint that stays", {{0, 0, 0, 0}, {1, 0, 0, 0}}, Vec3(0, 1, 0), Vec3(1, 0, 0)},
        {"one joint moved up", {{1, 0, 0, 0}, {1, 0, 0, 0}}, Vec3(0, 3, 0), Vec3(1, 0, 0)},
        {"half way to a joint moved up", {{0, 1, 0, 0}, {0.5f, 0.5f, 0, 0}}, Vec3(0, 2, 0), Vec3(1, 0, 0)},
        {"one joint turned", {{2, 0, 0, 0}, {1, 0, 0, 0}}, Vec3(-1, 0, 0), Vec3(0, 1, 0)},
        // Halfway between no turn and a quarter turn: the normal is the diagonal, unit length again.
        {"half turned",
         {{0, 2, 0, 0}, {0.5f, 0.5f, 0, 0}},
         Vec3(-0.5f, 0.5f, 0),
         glm::normalize(Vec3(1, 1, 0))},
    };
    for (const Case& c : cases) {
        skin.weights[0] = c.w;
        Vertex out;
        skin_vertices(skin, palette, &out);
        EXPECT_NEAR(glm::distance(out.position, c.position), 0.0f, 1e-5f) << c.name;
        EXPECT_NEAR(glm::distance(out.normal, c.normal), 0.0f, 1e-5f) << c.name;
    }
}

// Every body the game draws reads as a skinned mesh bound to bones of the humanoid rig.
TEST(SkinnedMesh, EveryCharacterBodyReads) {
    // Read from the source tree through a path set at build time, so the test does not depend on
    // the working directory.
    const std::string bytes = test_support::read_file(HC_SOURCE_DIR "/content/models/characters.gltf");
    ASSERT_FALSE(bytes.empty());
    const std::set<std::string> bones = {"Hips",          "Spine",         "Chest",        "Neck",
                                         "Head",          "LeftUpperArm",  "LeftLowerArm", "LeftHand",
                                         "RightUpperArm", "RightLowerArm", "RightHand",    "LeftUpperLeg",
                                         "LeftLowerLeg",  "LeftFoot",      "LeftToes",     "RightUpperLeg",
                                         "RightLowerLeg", "RightFoot",     "RightToes"};
    for (const char* kind : {"hero", "thug", "gunman", "brute", "pursuer", "monster", "crook"}) {
        int found = 0;
        for (const char* part : {"_suit", "_red", "_skin", "_cape", "_jacket", "_pants", "_boots", "_coat",
                                 "_gloves", "_vest", "_helmet", "_hoodie", "_jeans", "_shoes"}) {
            const std::string name = std::string(kind) + part;
            // Not every kind has every part, so absent names are skipped. The search is on the raw
            // text and needs the name directly before "primitives" with no spaces; if the file
            // were laid out differently every name would be skipped, and the count below would
            // fail.
            if (bytes.find("\"name\":\"" + name + "\",\"primitives\"") == std::string::npos) continue;
            std::string error;
            const auto skin = parse_gltf_skinned_mesh(bytes, name, &error);
            ASSERT_TRUE(skin) << name << ": " << error;
            EXPECT_GT(skin->mesh.indices.size(), 30u) << name;
            // A joint outside this set would have no bone to follow in the rig, since bones are
            // looked up by name.
            for (const std::string& j : skin->joint_names) EXPECT_TRUE(bones.count(j)) << name << ": " << j;
            ++found;
        }
        EXPECT_GE(found, 3) << kind << " is drawn in at least three colours";
    }
}

// A character of two bones drawn through fake loaders, as the window's renderer would be fed.
class SkinnedCollect : public ::testing::Test {
  protected:
    // Builds Char with two children: Hips, which holds Arm one unit up, and Body, which has the
    // renderer. The bones are not below Body, so the renderer has to find them elsewhere under
    // Char.
    void SetUp() override {
        ASSERT_TRUE(game.load("Town"));
        root = game.world.create_object("Char");
        hips = game.world.create_object("Hips");
        hips->set_parent(root, false);
        arm = game.world.create_object("Arm");
        arm->set_parent(hips, false);
        arm->set_local_position(Vec3(0, 1, 0));
        GameObject* body = game.world.create_object("Body");
        body->set_parent(root, false);
        renderer = body->add_component<skinned_mesh_renderer>();
        renderer->mesh_asset.path = "models/c.gltf#body";
        renderer->color = Vec4(0.2f, 0.4f, 0.6f, 1.0f);
        // The name of the second joint is read from joint_b when the loader runs, so a test that
        // wants another name must set it before the first collect(). Any other path counts as a
        // failed load.
        game.render().set_skin_loader([this](const std::string& path) -> std::optional<SkinnedMesh> {
            ++skin_loads;
            if (path != "models/c.gltf#body") return std::nullopt;
            SkinnedMesh s;
            s.joint_names = {"Hips", joint_b};
            // The second matrix takes away the arm's rest height of 1, so with the arm at rest the
            // bone and the bind matrix cancel out and the vertices stay where they were modelled.
            s.inverse_bind = {Mat4(1.0f), glm::translate(Mat4(1.0f), Vec3(0, -1, 0))};
            s.mesh.vertices.resize(3);
            s.mesh.vertices[0].position = Vec3(0, 0, 0);
            s.mesh.vertices[1].position = Vec3(0, 1, 0);  // at the arm's joint
            s.mesh.vertices[2].position = Vec3(0, 2, 0);
            s.mesh.indices = {0, 1, 2};
            s.weights.resize(3);
            // Vertices 1 and 2 follow the arm fully; vertex 0 keeps its default weights and is
            // expected to stay with the hips.
            s.weights[1] = {{1, 0, 0, 0}, {1, 0, 0, 0}};
            s.weights[2] = {{1, 0, 0, 0}, {1, 0, 0, 0}};
            return s;
        });
        game.render().set_mesh_writer(
            [this](MeshId mesh, std::span<const Vertex> v, std::span<const uint32_t> indices) {
                // The spans do not own their data, so the contents are copied for the checks that
                // come later.
                writes.push_back({mesh, std::vector<Vertex>(v.begin(), v.end()),
                                  std::vector<uint32_t>(indices.begin(), indices.end())});
                // Asked with no_mesh, the writer hands out 40, a number skinned() looks for; asked
                // with a mesh it already gave, it returns the same one.
                return mesh == no_mesh ? MeshId(40) : mesh;
            });
    }
    RenderFrame collect() {
        RenderFrame f;
        game.render().collect(f, Vec2(1280, 720));
        return f;
    }
    // The pointer leads into the frame's own list and is good only while that frame lives. With a
    // temporary frame, as in skinned(collect()), it must be used within the same expression.
    const RenderInstance* skinned(const RenderFrame& f) {
        for (const RenderInstance& in : f.instances)
            if (in.mesh == 40) return &in;
        return nullptr;
    }
    struct Write {
        MeshId mesh;
        std::vector<Vertex> vertices;
        std::vector<uint32_t> indices;
    };
    RenderWorld game;
    GameObject *root = nullptr, *hips = nullptr, *arm = nullptr;
    skinned_mesh_renderer* renderer = nullptr;
    std::string joint_b = "Arm";
    int skin_loads = 0;
    std::vector<Write> writes;
};

TEST_F(SkinnedCollect, FollowsTheBonesOfItsSkeletonByName) {
    // Moving the root off the origin lets the checks tell world space from the skeleton's own
    // space.
    root->set_position(Vec3(10, 0, 0));
    RenderFrame f = collect();
    const RenderInstance* in = skinned(f);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->color, renderer->color);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].mesh, no_mesh) << "the first frame makes a mesh";
    EXPECT_EQ(writes[0].indices, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(writes[0].vertices[2].position, Vec3(10, 2, 0)) << "world space: the root's place included";

    // Bending the arm moves only the vertices weighted to it.
    arm->set_local_rotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1)));
    f = collect();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1].mesh, MeshId(40)) << "later frames rewrite the same mesh";
    EXPECT_TRUE(writes[1].indices.empty()) << "indices are sent once";
    EXPECT_NEAR(glm::distance(writes[1].vertices[0].position, Vec3(10, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(writes[1].vertices[1].position, Vec3(10, 1, 0)), 0.0f, 1e-5f);
    // In the arm's space the vertex at height 2 is (0, 1, 0); the quarter turn makes it (-1, 0,
    // 0), and the arm's place at (10, 1, 0) brings it to (9, 1, 0). Vertex 1 sits on the joint
    // itself and so does not move.
    EXPECT_NEAR(glm::distance(writes[1].vertices[2].position, Vec3(9, 1, 0)), 0.0f, 1e-5f);
    EXPECT_EQ(skin_loads, 1) << "a skin is read once";

    // Switched off, it is not drawn and not skinned.
    renderer->set_enabled(false);
    f = collect();
    EXPECT_EQ(skinned(f), nullptr);
    // Still two writes: a disabled renderer must cost no skinning work, not merely be left out of
    // the frame.
    EXPECT_EQ(writes.size(), 2u);
}

TEST_F(SkinnedCollect, AMissingBoneOrAssetIsReportedOnceAndNothingDrawn) {
    // Set before the first collect(), so the loaded skin asks for a bone that Char does not have.
    joint_b = "Tail";
    RenderFrame f = collect();
    EXPECT_EQ(skinned(f), nullptr);
    collect();
    EXPECT_EQ(game.world.log().count_containing("the skeleton has no bone \"Tail\""), 1u);
    EXPECT_TRUE(writes.empty());

    // A second renderer whose path the loader refuses. Two more frames must still log one line, or
    // a bad asset would fill the log at every frame.
    GameObject* other = game.world.create_object("Other");
    other->set_parent(root, false);
    other->add_component<skinned_mesh_renderer>()->mesh_asset.path = "models/c.gltf#legs";
    collect();
    collect();
    EXPECT_EQ(game.world.log().count_containing("cannot load models/c.gltf#legs"), 1u);
}

TEST_F(SkinnedCollect, ABoneDestroyedUnderItStopsItsDrawingNotTheGame) {
    ASSERT_NE(skinned(collect()), nullptr);
    // The bone was found and used by the frame before, so this catches a renderer that goes on
    // using a pointer to a destroyed object.
    game.world.destroy_immediate(arm);
    EXPECT_EQ(skinned(collect()), nullptr);
}

TEST_F(SkinnedCollect, AHitFlashLightsTheSkinnedBody) {
    // The flash sits on the root while the renderer is on a child, so it has to reach the objects
    // below its own.
    auto* flash = root->add_component<hit_flash>();
    flash->color = Vec4(1.0f, 0.5f, 0.0f, 1.0f);
    flash->seconds = 0.2f;
    renderer->emission = Vec4(0.1f, 0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(skinned(collect())->emission.x, 0.1f, 1e-6f);
    flash->flash();
    const RenderFrame f = collect();
    // The flash's red of 1.0 is added to the renderer's own 0.1; green has no glow of its own and
    // shows the flash's 0.5 alone.
    EXPECT_NEAR(skinned(f)->emission.x, 1.1f, 1e-5f) << "on top of its own glow";
    EXPECT_NEAR(skinned(f)->emission.y, 0.5f, 1e-5f);
    // A step of 0.25 s is longer than the flash's 0.2 s, so nothing of it may remain.
    game.world.step(0.25);
    EXPECT_NEAR(skinned(collect())->emission.y, 0.0f, 1e-6f) << "faded out";
}

TEST_F(SkinnedCollect, WithoutAMeshWriterNothingIsSkinned) {
    // An empty function stands for having nowhere to send vertices. The loader must not be called
    // either, since the skin could not be drawn.
    game.render().set_mesh_writer({});
    EXPECT_EQ(skinned(collect()), nullptr);
    EXPECT_EQ(skin_loads, 0);
}

}  // namespace
}  // namespace hc_test
