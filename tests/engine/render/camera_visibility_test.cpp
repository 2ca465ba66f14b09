/*
 * Checks the camera, culling and quality rules on plain values, without drawing anything. View and
 * projection matrices come from a CameraState, and the frustum taken from their product decides
 * which spheres, instances and lights can be seen. The Culling fixture shares one camera, its
 * frustum and a table of mesh bounds, and the functions under test return their picks as lists of
 * indices. The last tests cover what each quality level sets, how render scale is limited and
 * which post effects run.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/camera_state.hpp"
#include "engine/render/frustum.hpp"
#include "engine/render/quality.hpp"
#include "engine/render/visibility.hpp"

namespace engine {
namespace {

Vec3 eye_space(const CameraState& cam, Vec3 world) {
    return Vec3(view_matrix(cam) * Vec4(world, 1.0f));
}

TEST(CameraView, LooksAlongItsForwardWithRightAndUpOnScreen) {
    CameraState cam;
    cam.position = Vec3(10, 2, -5);
    cam.rotation = glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0));  // forward turns from +Z to +X
    const Vec3 ahead = eye_space(cam, cam.position + Vec3(4, 0, 0));
    EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.z, -4.0f, 1e-5f);  // OpenGL eye space looks down -Z
    // Without rotation, forward is +Z, right +X and up +Y, which is left-handed, while OpenGL eye
    // space is right-handed. The view matrix therefore has to mirror; a plain rotation and
    // translation would put this point, one unit towards -Z, at x = -1.
    const Vec3 right = eye_space(cam, cam.position + cam.rotation * Vec3(1, 0, 0));
    EXPECT_NEAR(right.x, 1.0f, 1e-5f);
    const Vec3 up = eye_space(cam, cam.position + Vec3(0, 3, 0));
    EXPECT_NEAR(up.y, 3.0f, 1e-5f);
}

TEST(CameraProjection, MapsNearAndFarPlanesToTheDepthRange) {
    CameraState cam;
    cam.near_plane = 0.5f;
    cam.far_plane = 200.0f;
    const Mat4 vp = projection_matrix(cam, 16.0f / 9.0f) * view_matrix(cam);
    const Vec4 near_point = vp * Vec4(0, 0, 0.5f, 1);
    const Vec4 far_point = vp * Vec4(0, 0, 200.0f, 1);
    EXPECT_NEAR(near_point.z / near_point.w, -1.0f, 1e-4f);
    EXPECT_NEAR(far_point.z / far_point.w, 1.0f, 1e-4f);
}

struct SphereCase {
    const char* what;
    Vec3 center;
    float radius;
    bool inside;
};

TEST(Frustum, KeepsSpheresThatMeetTheViewVolume) {
    CameraState cam;  // at the origin looking along +Z, 60 degrees
    cam.near_plane = 1.0f;
    cam.far_plane = 100.0f;
    const Frustum f = Frustum::from_matrix(projection_matrix(cam, 1.0f) * view_matrix(cam));
    // With a 60 degree view and aspect 1, each side plane leans 30 degrees from the axis. The
    // touching sphere's centre lies 30.5 * cos 30 - 50 * sin 30 = 1.41 outside its plane, less
    // than its radius 2, so it is kept. The sphere at 102 starts at 97, before the far plane at
    // 100.
    const SphereCase cases[] = {
        {"straight ahead", {0, 0, 50}, 1, true},
        {"behind", {0, 0, -10}, 1, false},
        {"behind but reaching past the near plane", {0, 0, -1}, 3, true},
        {"beyond the far plane", {0, 0, 110}, 5, false},
        {"straddling the far plane", {0, 0, 102}, 5, true},
        {"far to the right", {60, 0, 50}, 1, false},
        {"just touching the right side", {30.5f, 0, 50}, 2, true},
        {"above", {0, 60, 50}, 1, false},
    };
    for (const SphereCase& c : cases) EXPECT_EQ(f.intersects_sphere(c.center, c.radius), c.inside) << c.what;
}

RenderInstance instance_at(Vec3 p, MeshId mesh = 0, float scale = 1.0f) {
    RenderInstance in;
    in.mesh = mesh;
    // glm multiplies on the right, so the scale applies to the mesh first and p is not scaled.
    in.model = glm::scale(glm::translate(Mat4(1.0f), p), Vec3(scale));
    return in;
}

TEST(WorldBounds, FollowsTranslationAndTheLargestScale) {
    // The centre goes to (0, 1, 0) * (1, 4, 2) + (1, 2, 3) = (1, 6, 3). The radius takes the
    // largest scale, 0.5 * 4 = 2, so that the sphere still encloses the stretched mesh.
    const Mat4 m = glm::scale(glm::translate(Mat4(1.0f), Vec3(1, 2, 3)), Vec3(1, 4, 2));
    const BoundingSphere s = world_bounds({Vec3(0, 1, 0), 0.5f}, m);
    EXPECT_NEAR(s.center.y, 6.0f, 1e-5f);
    EXPECT_NEAR(s.radius, 2.0f, 1e-5f);
}

class Culling : public ::testing::Test {
  protected:
    Culling() {
        // Farther than anything placed in these tests, so the instance at 300 and the light at 400
        // are dropped by draw distance and not by the far plane.
        cam.far_plane = 1000.0f;
        frustum = Frustum::from_matrix(projection_matrix(cam, 1.0f) * view_matrix(cam));
    }
    CameraState cam;
    Frustum frustum;
    std::vector<BoundingSphere> bounds{{Vec3(0.0f), 0.5f}, {Vec3(0.0f), 1.0f}};
    std::vector<uint32_t> visible;
};

TEST_F(Culling, DropsDisabledUnknownDistantAndOutOfViewInstances) {
    std::vector<RenderInstance> in = {
        instance_at({0, 0, 10}),         // seen
        instance_at({0, 0, -10}),        // behind
        instance_at({0, 0, 300}),        // beyond the draw distance
        instance_at({0, 0, 20}, 7),      // no such mesh
        instance_at({0, 0, 30}),         // switched off below
        instance_at({0, 0, 100}, 0, 1),  // exactly at the distance plus its radius
        instance_at({2, 0, 40}, 1),      // seen
    };
    in[4].enabled = false;
    // The limit allows for the radius: the instance at 100 with radius 0.5 is kept because 100 -
    // 0.5 is not more than 99.5.
    const CullCounts n = cull_instances(in, bounds, frustum, cam.position, 99.5f, visible);
    EXPECT_EQ(visible, (std::vector<uint32_t>{0, 5, 6}));
    EXPECT_EQ(n.visible, 3u);
    EXPECT_EQ(n.outside_frustum, 1u);
    EXPECT_EQ(n.beyond_distance, 1u);
    // An unknown mesh is counted here together with the disabled instance, so the four counts add
    // up to the seven instances.
    EXPECT_EQ(n.disabled, 2u);
}

TEST_F(Culling, GroupsByMeshKeepingOrderWithinAMesh) {
    std::vector<RenderInstance> in;
    const MeshId meshes[] = {2, 0, 2, 1, 0, 2};
    for (MeshId m : meshes) in.push_back(instance_at({0, 0, 5}, m));
    // Starting with 5 shows that the incoming order is kept, not index order: mesh 2 comes out as
    // 5, 0, 2.
    std::vector<uint32_t> order = {5, 0, 1, 2, 3, 4};
    std::vector<uint32_t> counts, scratch;
    group_by_mesh(in, 3, order, counts, scratch);
    EXPECT_EQ(order, (std::vector<uint32_t>{1, 4, 3, 5, 0, 2}));
}

RenderLight point_light(Vec3 p, float range) {
    RenderLight l;
    l.kind = LightKind::point;
    l.position = p;
    l.range = range;
    return l;
}

TEST_F(Culling, PicksTheLightsReachingNearestTheEye) {
    std::vector<RenderLight> lights = {
        point_light({0, 0, 50}, 10),   // reach starts 40 away
        point_light({0, 0, 20}, 5),    // 15 away
        point_light({0, 0, -30}, 5),   // behind, out of view
        point_light({0, 0, 15}, 10),   // 5 away
        point_light({0, 0, 400}, 10),  // beyond the draw distance
        point_light({0, 0, 12}, 10),   // switched off below
        point_light({0, 0, 25}, 10),   // 15 away, ties with index 1
    };
    lights[5].enabled = false;
    // The sun has index 7 and appears in no result, even with room for 16 lights.
    RenderLight sun;
    sun.kind = LightKind::directional;
    lights.push_back(sun);
    std::vector<uint32_t> chosen;
    std::vector<std::pair<float, uint32_t>> scratch;
    select_lights(lights, frustum, cam.position, 200.0f, 3, chosen, scratch);
    // Sorted by distance to the eye minus range: 15 - 10 = 5 comes first, then 20 - 5 and 25 - 10
    // tie at 15 and the lower index wins.
    EXPECT_EQ(chosen, (std::vector<uint32_t>{3, 1, 6}));
    select_lights(lights, frustum, cam.position, 200.0f, 16, chosen, scratch);
    EXPECT_EQ(chosen, (std::vector<uint32_t>{3, 1, 6, 0}));
    select_lights(lights, frustum, cam.position, 200.0f, 0, chosen, scratch);
    EXPECT_TRUE(chosen.empty());
}

TEST(QualityLevels, BuyMoreAtEachStepAndClampOutsideTheRange) {
    const QualityParams q0 = quality_params(0), q1 = quality_params(1), q2 = quality_params(2);
    EXPECT_EQ(q0.shadow_map_size, 0);
    EXPECT_EQ(q1.shadow_map_size, 768);
    EXPECT_EQ(q2.shadow_map_size, 1024);
    // The top level's shadows reach farther, filtered, with texels about as fine as the middle
    // one's (at most 15% larger).
    EXPECT_GT(q2.shadow_distance, q1.shadow_distance);
    // Distance over map size is the width of a texel. With 1024 against 768, the top distance may
    // be at most 1.15 * 1024 / 768, about 1.53 times the middle one.
    EXPECT_LE(q2.shadow_distance / float(q2.shadow_map_size),
              1.15f * q1.shadow_distance / float(q1.shadow_map_size));
    EXPECT_GT(q2.shadow_filter_taps, q1.shadow_filter_taps);
    for (const QualityParams& q : {q0, q1, q2}) EXPECT_EQ(q.msaa_samples, 0);
    EXPECT_TRUE(q0.vertex_lit && q1.vertex_lit);
    EXPECT_FALSE(q2.vertex_lit);
    EXPECT_LT(q0.draw_distance, q1.draw_distance);
    EXPECT_LT(q1.draw_distance, q2.draw_distance);
    EXPECT_LT(q0.max_lights, q2.max_lights);
    EXPECT_EQ(quality_params(-3).level, 0);
    EXPECT_EQ(quality_params(9).level, 2);
}

// A chosen render scale wins over the level's own when above 0, and every scale stays within
// the smallest the picture may take and the window's full size.
TEST(QualityLevels, RenderScaleIsTheLevelsOwnUnlessOneIsChosen) {
    for (int level = 0; level < quality_level_count; ++level) {
        const float own = quality_params(level).render_scale;
        EXPECT_GE(own, min_render_scale);
        EXPECT_LE(own, 1.0f);
    }
    const QualityParams q = quality_params(0);
    struct Case {
        float chosen, used;
    };
    // 0.8 must pass unchanged and 0.1 must be raised, so these cases hold only while
    // min_render_scale lies from 0.1 to 0.8.
    const Case cases[] = {
        {0.0f, q.render_scale}, {-1.0f, q.render_scale},  {0.8f, 0.8f}, {1.0f, 1.0f},
        {3.0f, 1.0f},           {0.1f, min_render_scale},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_FLOAT_EQ(render_scale_at(q, c.chosen), c.used);
    }
}

TEST(QualityLevels, RunOnlyTheEffectsTheyAllow) {
    const PostEffects all{true, true, true, true, true, true};
    const PostEffects vignette{false, false, true, false, false, false};
    const PostEffects heavy{false, false, false, true, true, true};
    struct Case {
        int level;
        PostEffects wanted;
        PostEffects runs;
    };
    // An effect runs only when it is both wanted and allowed by the level: level 1 lets through
    // the vignette alone, and level 2 adds nothing when nothing is wanted.
    const Case cases[] = {
        {0, all, {}},
        {1, all, vignette},
        {2, all, all},
        {1, heavy, {}},
        {2, heavy, heavy},
        {2, {}, {}},
        {1, {false, true, false, false, false, false}, {}},
        {2, {false, true, false, false, false, false}, {false, true, false, false, false, false}},
    };
    auto same = [](const PostEffects& a, const PostEffects& b) {
        // A field added to PostEffects has to be added here too, or a difference in it goes
        // unnoticed.
        return a.bloom == b.bloom && a.anti_aliasing == b.anti_aliasing && a.vignette == b.vignette &&
               a.ambient_occlusion == b.ambient_occlusion &&
               a.screen_space_reflection == b.screen_space_reflection && a.motion_blur == b.motion_blur;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_TRUE(same(effects_at(quality_params(c.level), c.wanted), c.runs));
    }
}

}  // namespace
}  // namespace engine
