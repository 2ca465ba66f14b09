/*
 * Checks the built-in primitive meshes and the bounding sphere computed from a mesh. One
 * parameterised test runs over a table of shapes and compares each mesh's box, triangles and
 * sphere with the expected sizes. The remaining tests cover the mapping between primitives and
 * their names, and the sphere of an empty and of a lopsided mesh.
 */
#include "engine/render/mesh_data.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

struct PrimitiveCase {
    Primitive kind;
    // At the box's corner this is sqrt(3 * 0.25) = 0.866, at the cylinder's rim sqrt(0.25 + 1) =
    // 1.118 and at the plane's corner sqrt(25 + 25) = 7.07. For the sphere and the capsule it is
    // the largest half size.
    float bound_radius;  // the farthest vertex from the centre
    Vec3 extent;         // half size of the box around the vertices
};

class Primitives : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(Primitives, AreClosedOutwardFacingMeshesOfTheUsualSize) {
    const PrimitiveCase& c = GetParam();
    const MeshData m = make_primitive(c.kind);
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // Starts inside out, so the first vertex sets both ends.
    Vec3 lo(1e9f), hi(-1e9f);
    for (const Vertex& v : m.vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    EXPECT_NEAR(hi.x, c.extent.x, 1e-4f);
    EXPECT_NEAR(hi.y, c.extent.y, 1e-4f);
    EXPECT_NEAR(hi.z, c.extent.z, 1e-4f);
    EXPECT_NEAR(lo.x, -c.extent.x, 1e-4f);
    EXPECT_NEAR(lo.y, -c.extent.y, 1e-4f);
    EXPECT_NEAR(lo.z, -c.extent.z, 1e-4f);
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        // These are ASSERTs because the indices are used to look up vertices just below.
        ASSERT_LT(m.indices[i], m.vertices.size());
        ASSERT_LT(m.indices[i + 1], m.vertices.size());
        ASSERT_LT(m.indices[i + 2], m.vertices.size());
        const Vertex& a = m.vertices[m.indices[i]];
        const Vertex& b = m.vertices[m.indices[i + 1]];
        const Vertex& d = m.vertices[m.indices[i + 2]];
        const Vec3 face = glm::cross(b.position - a.position, d.position - a.position);
        ASSERT_GT(glm::length(face), 0.0f) << "degenerate triangle " << i / 3;
        // Winding agrees with the vertex normals, so back-face culling keeps the outside.
        EXPECT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0.0f) << "triangle " << i / 3;
    }
    const BoundingSphere s = bounding_sphere(m);
    EXPECT_NEAR(glm::length(s.center), 0.0f, 1e-4f);
    EXPECT_NEAR(s.radius, c.bound_radius, 1e-3f);
}

// gtest builds test names from primitive_name(), so the names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    All, Primitives,
    ::testing::Values(PrimitiveCase{Primitive::box, std::sqrt(0.75f), Vec3(0.5f)},
                      PrimitiveCase{Primitive::sphere, 0.5f, Vec3(0.5f)},
                      PrimitiveCase{Primitive::capsule, 1.0f, Vec3(0.5f, 1.0f, 0.5f)},
                      PrimitiveCase{Primitive::cylinder, std::sqrt(1.25f), Vec3(0.5f, 1.0f, 0.5f)},
                      PrimitiveCase{Primitive::plane, std::sqrt(50.0f), Vec3(5.0f, 0.0f, 5.0f)}),
    [](const auto& info) { return std::string(primitive_name(info.param.kind)); });

TEST(PrimitiveNames, RoundTripAndRejectUnknown) {
    // Relies on the Primitive values running from 0 to primitive_count - 1 without gaps.
    for (int i = 0; i < primitive_count; ++i) {
        const auto kind = static_cast<Primitive>(i);
        EXPECT_EQ(primitive_from_name(primitive_name(kind)), kind);
    }
    EXPECT_FALSE(primitive_from_name("cube").has_value());
    EXPECT_FALSE(primitive_from_name("").has_value());
}

TEST(BoundingSphere, OfAnEmptyMeshIsAPoint) {
    const BoundingSphere s = bounding_sphere(MeshData{});
    EXPECT_EQ(s.radius, 0.0f);
}

TEST(BoundingSphere, IsCentredOnTheVerticesBox) {
    MeshData m;
    // The box spans x 2..4 and y 0..2, so its centre is (3, 1, 0), whereas the mean of the
    // vertices would have y = 2/3. The first two vertices are then the farthest, at sqrt(1 + 1).
    m.vertices = {{Vec3(2, 0, 0)}, {Vec3(4, 0, 0)}, {Vec3(3, 2, 0)}};
    const BoundingSphere s = bounding_sphere(m);
    EXPECT_FLOAT_EQ(s.center.x, 3.0f);
    EXPECT_FLOAT_EQ(s.center.y, 1.0f);
    EXPECT_NEAR(s.radius, std::sqrt(2.0f), 1e-5f);
}

}  // namespace
}  // namespace engine
