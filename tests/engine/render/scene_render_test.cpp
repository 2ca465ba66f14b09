#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>

#include "tests/engine/render/gl_test.hpp"
#include "tests/engine/render/support/city_fixture.hpp"

namespace hc_test {
namespace {

using namespace engine;

RenderInstance box_at(Vec3 p, Vec3 scale = Vec3(1.0f), Vec4 color = Vec4(0.8f, 0.8f, 0.8f, 1.0f)) {
    RenderInstance in;
    in.mesh = MeshId(Primitive::box);
    in.model = glm::scale(glm::translate(Mat4(1.0f), p), scale);
    in.color = color;
    return in;
}

// A grey box on a ground plane, a sun from the upper left, seen from 6 m behind and 2 m up.
RenderFrame small_scene() {
    RenderFrame f;
    f.camera.position = Vec3(0, 2, -6);
    f.camera.rotation = glm::angleAxis(glm::radians(15.0f), Vec3(1, 0, 0));  // tilt down a little
    f.clear_color = Vec4(0.1f, 0.1f, 0.3f, 1.0f);
    f.quality_level = 0;
    f.render_scale = 1.0f;  // the window's own size, so pictures compare pixel for pixel
    RenderInstance ground;
    ground.mesh = MeshId(Primitive::plane);
    ground.color = Vec4(0.5f, 0.5f, 0.5f, 1.0f);
    f.instances.push_back(ground);
    f.instances.push_back(box_at({0, 0.5f, 0}));
    RenderLight sun;
    sun.kind = LightKind::directional;
    sun.direction = glm::normalize(Vec3(0.6f, -1.0f, 0.3f));
    sun.intensity = 0.8f;
    sun.shadows = true;
    f.lights.push_back(sun);
    return f;
}

// The pixel at a world point, as this frame's camera sees it on a w x h picture.
const uint8_t* pixel_at(const Image& img, const RenderFrame& f, Vec3 world) {
    const Mat4 vp = projection_matrix(f.camera, float(img.width) / float(img.height)) * view_matrix(f.camera);
    const Vec4 clip = vp * Vec4(world, 1.0f);
    const float x = (clip.x / clip.w * 0.5f + 0.5f) * float(img.width);
    const float y = (0.5f - clip.y / clip.w * 0.5f) * float(img.height);
    return img.pixel(std::clamp(int(x), 0, img.width - 1), std::clamp(int(y), 0, img.height - 1));
}

int brightness(const uint8_t* p) {
    return int(p[0]) + int(p[1]) + int(p[2]);
}

class SceneRender : public GlTest {};

TEST_F(SceneRender, ABoxAheadIsDrawnAndOneBehindIsCulled) {
    RenderFrame f = small_scene();
    const Image base = draw(f);
    const uint8_t* centre = pixel_at(base, f, {0, 0.5f, -0.5f});
    EXPECT_GT(std::abs(int(centre[2]) - int(0.3f * 255)), 20)
        << "the box face, not the sky, is at its centre";
    const uint32_t drawn = renderer()->stats().instances_drawn;
    f.instances.push_back(box_at({0, 0.5f, -20}));
    const Image with_hidden = draw(f);
    EXPECT_EQ(renderer()->stats().instances_drawn, drawn);
    EXPECT_EQ(differing_pixels(base, with_hidden, 0), 0u);
}

// Round primitives small on the picture draw with a coarser mesh, in the camera and shadow
// passes; boxes have no coarser one.
TEST_F(SceneRender, RoundPrimitivesFarAwayDrawFewerTriangles) {
    const Primitive kinds[] = {Primitive::sphere, Primitive::capsule, Primitive::cylinder, Primitive::box};
    for (const Primitive kind : kinds) {
        SCOPED_TRACE(std::string(primitive_name(kind)));
        auto triangles_at = [&](float distance) {
            RenderFrame f;
            f.quality_level = 1;
            f.render_scale = 1.0f;  // the coarser mesh is chosen by size on the picture drawn
            f.instances.push_back(box_at({0, 0, distance}));
            f.instances.back().mesh = MeshId(kind);
            RenderLight sun;
            sun.kind = LightKind::directional;
            sun.direction = glm::normalize(Vec3(0.3f, -1.0f, 0.2f));
            sun.shadows = true;
            f.lights.push_back(sun);
            draw(f);
            const RenderStats& s = renderer()->stats();
            EXPECT_EQ(s.instances_drawn, 1u);
            return std::pair(s.scene_triangles, s.shadow_triangles);
        };
        const auto near = triangles_at(1.5f), far = triangles_at(40.0f);
        const uint32_t full = uint32_t(make_primitive(kind).indices.size() / 3);
        EXPECT_EQ(near, std::pair(full, full));
        if (kind == Primitive::box) {
            EXPECT_EQ(far, near);
        } else {
            EXPECT_LT(far.first, full / 2 + 8);
            EXPECT_EQ(far.second, far.first);
        }
    }
}

TEST_F(SceneRender, InstancingDrawsOncePerMeshAndLooksTheSameAsOneDrawPerObject) {
    RenderFrame f = small_scene();
    for (int i = 0; i < 12; ++i) {
        f.instances.push_back(box_at({-3.0f + 0.5f * float(i), 0.2f, 2.0f}, Vec3(0.3f)));
        RenderInstance ball =
            box_at({-3.0f + 0.5f * float(i), 1.2f, 2.0f}, Vec3(0.3f), Vec4(0.9f, 0.3f, 0.2f, 1));
        ball.mesh = MeshId(Primitive::sphere);
        f.instances.push_back(ball);
    }
    const Image instanced = draw(f);
    EXPECT_EQ(renderer()->stats().scene_draw_calls, 3u) << "plane, boxes, spheres";
    renderer()->set_instancing(false);
    const Image single = draw(f);
    EXPECT_EQ(renderer()->stats().scene_draw_calls, renderer()->stats().instances_drawn);
    EXPECT_EQ(renderer()->stats().instances_drawn, 26u);
    EXPECT_LE(differing_pixels(instanced, single, 1), 0u);
}

TEST_F(SceneRender, OnlyEnabledLightsShine) {
    RenderFrame f = small_scene();
    f.quality_level = 2;  // lamps shade per pixel at the top level only
    const Image dark = draw(f);
    RenderLight red;
    red.kind = LightKind::point;
    red.position = Vec3(0, 1.0f, -1.5f);
    red.color = Vec3(1, 0, 0);
    red.intensity = 3.0f;
    red.range = 5.0f;
    f.lights.push_back(red);
    const Image lit = draw(f);
    const Vec3 face(0, 0.5f, -0.5f);
    EXPECT_GT(int(pixel_at(lit, f, face)[0]), int(pixel_at(dark, f, face)[0]) + 40);
    EXPECT_EQ(renderer()->stats().lights_used, 1u);
    f.lights.back().enabled = false;
    EXPECT_EQ(differing_pixels(dark, draw(f), 0), 0u);
    EXPECT_EQ(renderer()->stats().lights_used, 0u);
}

TEST_F(SceneRender, SpotLightsStayInsideTheirCone) {
    RenderFrame f = small_scene();
    f.quality_level = 2;
    f.instances.resize(1);  // ground only
    const Image dark = draw(f);
    RenderLight spot;
    spot.kind = LightKind::spot;
    spot.position = Vec3(-1.5f, 3, 0);
    spot.direction = Vec3(0, -1, 0);
    spot.spot_angle = 30.0f;
    spot.range = 6.0f;
    spot.intensity = 3.0f;
    f.lights.push_back(spot);
    const Image lit = draw(f);
    EXPECT_GT(brightness(pixel_at(lit, f, {-1.5f, 0, 0})), brightness(pixel_at(dark, f, {-1.5f, 0, 0})) + 60);
    EXPECT_EQ(brightness(pixel_at(lit, f, {1.5f, 0, 0})), brightness(pixel_at(dark, f, {1.5f, 0, 0})));
}

TEST_F(SceneRender, FogFadesTowardItsColour) {
    RenderFrame f = small_scene();
    f.fog = {true, Vec3(1, 0, 1), 0.0f, 30.0f};
    const Image light_fog = draw(f);
    f.fog.end = 1.0f;
    const Image thick = draw(f);
    const uint8_t* p = pixel_at(thick, f, {0, 0.5f, -0.5f});
    EXPECT_GE(p[0], 250);
    EXPECT_LE(p[1], 5);
    EXPECT_GE(p[2], 250);
    const uint8_t* q = pixel_at(light_fog, f, {0, 0.5f, -0.5f});
    EXPECT_GT(int(q[0]) - int(q[1]), 10) << "some magenta at 6 m of 30";
    EXPECT_LT(q[0], 250);
}

// Fog measured from a point of the scene's (the hero, say) instead of the camera: what stands at
// the point is clear wherever the camera is, and what is far from it is fogged even up close.
TEST_F(SceneRender, FogCanBeMeasuredFromAPointInsteadOfTheCamera) {
    RenderFrame f = small_scene();
    const Image clear = draw(f);
    const Vec3 face(0, 0.5f, -0.5f);
    struct Case {
        const char* what;
        bool from_center;
        Vec3 center;
        bool fogged;
    };
    const Case cases[] = {
        {"the box at the centre", true, Vec3(0, 0.5f, 0), false},
        {"the centre 100 m away", true, Vec3(100, 0, 0), true},
        {"the camera 6 m away", false, Vec3(100, 0, 0), false},
    };
    for (const Case& c : cases) {
        f.fog = {true, Vec3(1, 0, 1), 10.0f, 40.0f, c.from_center, c.center};
        const uint8_t* p = pixel_at(draw(f), f, face);
        const uint8_t* q = pixel_at(clear, f, face);
        if (c.fogged) {
            EXPECT_GE(p[0], 250) << c.what;
            EXPECT_LE(p[1], 5) << c.what;
        } else {
            EXPECT_NEAR(p[0], q[0], 2) << c.what;
            EXPECT_NEAR(p[1], q[1], 2) << c.what;
        }
    }
}

// The vignette alone is a pass blended over the window (level 1), or with the sky behind the
// scene the scene's and the sky's own darkening; with other effects it is part of the offscreen
// composite (level 2). Either way the corners darken and the centre keeps its colour.
TEST_F(SceneRender, VignetteDarkensTheCornersOverTheWindowOrOffscreen) {
    RenderFrame f = small_scene();
    f.lights[0].shadows = false;
    struct Case {
        int level;
        bool sky;
        PostEffects post;
        uint32_t post_draws;
    };
    const Case cases[] = {
        {1, false, {false, false, true, false, false, false}, 1u},
        {1, true, {false, false, true, false, false, false}, 0u},
        {2, false, {false, false, true, false, false, false}, 1u},
        {2, true, {false, true, true, false, false, false}, 2u},  // composite and FXAA
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.sky ? " with the sky" : ""));
        f.quality_level = c.level;
        f.sky = c.sky;
        f.post = {};
        const Image plain = draw(f, 320, 180);
        f.post = c.post;
        const Image dark = draw(f, 320, 180);
        EXPECT_EQ(renderer()->stats().post_draw_calls, c.post_draws);
        EXPECT_LT(brightness(dark.pixel(2, 2)) + 30, brightness(plain.pixel(2, 2)));
        EXPECT_LT(brightness(dark.pixel(317, 177)) + 30, brightness(plain.pixel(317, 177)));
        EXPECT_NEAR(brightness(dark.pixel(160, 90)), brightness(plain.pixel(160, 90)), 6);
    }
}

// Levels 0 and 1 light per vertex, level 2 per pixel: on flat faces in the sun the pictures
// agree, so the cheap levels keep the look.
TEST_F(SceneRender, VertexLightMatchesPixelLightOnFlatFaces) {
    RenderFrame f = small_scene();
    f.lights[0].shadows = false;
    f.instances[1].color = Vec4(0.8f, 0.3f, 0.2f, 1.0f);
    f.quality_level = 2;
    const Image per_pixel = draw(f);
    f.quality_level = 0;
    const Image per_vertex = draw(f);
    const Vec3 points[] = {{0, 0.5f, -0.5f}, {-0.5f, 0.5f, 0}, {0, 1.0f, 0}, {-2.5f, 0, -1.5f}};
    for (const Vec3& at : points) {
        const uint8_t* a = pixel_at(per_pixel, f, at);
        const uint8_t* b = pixel_at(per_vertex, f, at);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(int(a[c]), int(b[c]), 6)
                << "channel " << c << " at " << at.x << "," << at.y << "," << at.z;
    }
}

TEST_F(SceneRender, EmissionAndBlendingShow) {
    RenderFrame f = small_scene();
    const Image plain = draw(f);
    f.instances[1].emission = Vec4(1, 1, 1, 1);
    const Image glowing = draw(f);
    const Vec3 face(0, 0.5f, -0.5f);
    EXPECT_GT(brightness(pixel_at(glowing, f, face)), brightness(pixel_at(plain, f, face)) + 100);
    f.instances[1].emission = Vec4(0.0f);
    f.instances[1].color = Vec4(0, 1, 0, 1);
    f.instances.push_back(box_at({0, 0.5f, -2.0f}, Vec3(1.0f), Vec4(1, 0, 0, 0.5f)));
    const Image blended = draw(f);
    const uint8_t* p = pixel_at(blended, f, {0, 0.5f, -2.5f});
    EXPECT_GT(p[0], 40) << "the red glass";
    EXPECT_GT(p[1], 20) << "the green box behind it";
}

TEST_F(SceneRender, FacadeWindowsShowOnUprightFacesOnly) {
    // A wall 12 m wide and 9 m high, 4 m ahead, seen straight on without the sun.
    RenderFrame f;
    f.camera.position = Vec3(0, 4.5f, -8);
    f.clear_color = Vec4(0, 0, 0, 1);
    f.quality_level = 0;
    f.instances.push_back(box_at({0, 4.5f, 0}, Vec3(12, 9, 1), Vec4(0.8f, 0.3f, 0.2f, 1)));
    const Image plain = draw(f);
    f.instances[0].windows = Vec4(0.1f, 0.3f, 0.9f, 1);
    const Image windowed = draw(f);
    auto bluish = [](const uint8_t* p) { return int(p[2]) > int(p[0]) + 40; };
    // Floors are 3.2 m, bays 3 m: the middle of the second floor's window at x = 1.5, y = 5.0; the
    // wall between two windows at x = 0; the ground floor has none.
    const Vec3 face_z(0, 0, -0.5f);
    EXPECT_TRUE(bluish(pixel_at(windowed, f, Vec3(1.5f, 5.0f, 0) + face_z)));
    EXPECT_FALSE(bluish(pixel_at(windowed, f, Vec3(0.0f, 5.0f, 0) + face_z))) << "the wall between bays";
    EXPECT_FALSE(bluish(pixel_at(windowed, f, Vec3(1.5f, 1.6f, 0) + face_z))) << "no ground-floor windows";
    EXPECT_FALSE(bluish(pixel_at(plain, f, Vec3(1.5f, 5.0f, 0) + face_z))) << "no window colour, no windows";
    // The roof, seen from above, stays the wall's colour.
    f.camera.position = Vec3(0, 20, -3);
    f.camera.rotation = glm::angleAxis(glm::radians(80.0f), Vec3(1, 0, 0));
    EXPECT_FALSE(bluish(pixel_at(draw(f), f, Vec3(1.5f, 9.0f, 0.2f))));
}

TEST_F(SceneRender, TheSkyMeetsTheFogAtTheHorizonAndDeepensOverhead) {
    RenderFrame f;
    f.camera.position = Vec3(0, 2, 0);
    f.camera.rotation = glm::angleAxis(glm::radians(-15.0f), Vec3(1, 0, 0));  // look up a little
    f.clear_color = Vec4(0.6f, 0.7f, 0.8f, 1);
    f.fog = {true, Vec3(0.8f, 0.8f, 0.8f), 10.0f, 100.0f};
    f.quality_level = 0;
    f.instances.push_back(box_at({0, 2, 20}, Vec3(2.0f)));  // something in front of the sky
    const Image flat = draw(f);
    f.sky = true;
    const Image sky = draw(f);
    const uint8_t* overhead = sky.pixel(sky.width / 2, 2);
    const uint8_t* flat_overhead = flat.pixel(flat.width / 2, 2);
    EXPECT_NEAR(flat_overhead[2], 0.8f * 255, 2) << "without the sky: the clear colour";
    EXPECT_LT(int(overhead[0]), int(overhead[2]) - 40) << "a deeper blue overhead";
    EXPECT_LT(int(overhead[0]), int(flat_overhead[0]) - 30);
    const uint8_t* horizon = pixel_at(sky, f, {60, 2, 500});
    EXPECT_NEAR(horizon[0], 0.8f * 255, 12) << "the fog's colour at the horizon";
    EXPECT_NEAR(horizon[2], 0.8f * 255, 12);
    const Vec3 box_face(0, 2, 19);
    EXPECT_EQ(brightness(pixel_at(sky, f, box_face)), brightness(pixel_at(flat, f, box_face)))
        << "the sky never covers what the scene drew";
}

TEST_F(SceneRender, ShadowsComeWithQualityOne) {
    RenderFrame f = small_scene();
    const Vec3 behind_box(0.75f, 0.0f, 0.3f);  // ground on the far side of the box from the sun
    const Vec3 open_ground(-2.5f, 0.0f, -1.5f);
    f.quality_level = 0;
    const Image none = draw(f);
    f.quality_level = 1;
    const Image shadowed = draw(f);
    EXPECT_EQ(renderer()->stats().shadow_map_size, 768);
    EXPECT_GT(renderer()->stats().shadow_draw_calls, 0u);
    EXPECT_LT(brightness(pixel_at(shadowed, f, behind_box)), brightness(pixel_at(none, f, behind_box)) - 40);
    EXPECT_NEAR(brightness(pixel_at(shadowed, f, open_ground)), brightness(pixel_at(none, f, open_ground)),
                12);
    f.lights[0].shadows = false;
    draw(f);
    EXPECT_EQ(renderer()->stats().shadow_map_size, 0) << "no shadow-casting light, no shadow pass";
}

TEST_F(SceneRender, EachPostEffectChangesThePicture) {
    RenderFrame f;
    build_city(f);
    f.quality_level = 2;  // the level that runs every effect
    const Image base = draw(f, 320, 180);
    struct Case {
        const char* name;
        bool PostEffects::*flag;
    };
    const Case cases[] = {
        {"bloom", &PostEffects::bloom},
        {"anti-aliasing", &PostEffects::anti_aliasing},
        {"vignette", &PostEffects::vignette},
        {"ambient occlusion", &PostEffects::ambient_occlusion},
        {"screen-space reflection", &PostEffects::screen_space_reflection},
    };
    for (const Case& c : cases) {
        f.post = {};
        f.post.*c.flag = true;
        const Image changed = draw(f, 320, 180);
        EXPECT_GT(differing_pixels(base, changed), 50u) << c.name;
        f.post.*c.flag = false;
        EXPECT_EQ(differing_pixels(base, draw(f, 320, 180), 0), 0u) << c.name << " switched off again";
    }
    f.post = {};
    f.post.vignette = true;
    const Image vignette = draw(f, 320, 180);
    EXPECT_LT(brightness(vignette.pixel(2, 2)), brightness(base.pixel(2, 2)) - 30) << "corners darken";
    EXPECT_NEAR(brightness(vignette.pixel(160, 90)), brightness(base.pixel(160, 90)), 3)
        << "the centre does not";
}

// Ambient occlusion darkens what has something nearer the camera close by: the foot of the box's
// face (the ground before it is nearer), not its top edge (sky and the face itself around it),
// at the window's size and at a smaller render scale alike.
TEST_F(SceneRender, AmbientOcclusionDarkensTheFootOfAWall) {
    for (const float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        RenderFrame f = small_scene();
        f.quality_level = 2;  // the level that runs it
        f.lights[0].shadows = false;
        f.render_scale = scale;
        const Image plain = draw(f, 320, 180);
        f.post.ambient_occlusion = true;
        const Image occluded = draw(f, 320, 180);
        auto darkening = [&](Vec3 at) {
            return brightness(pixel_at(plain, f, at)) - brightness(pixel_at(occluded, f, at));
        };
        const int foot = darkening({0, 0.06f, -0.5f}), top = darkening({0, 0.94f, -0.5f});
        EXPECT_GT(foot, 20);
        EXPECT_LT(std::abs(top), foot / 3) << "the top edge hardly darkens";
        EXPECT_EQ(darkening({0, 4.0f, 2.0f}), 0) << "the sky";
    }
}

TEST_F(SceneRender, MotionBlurSmearsWhenTheCameraMoves) {
    RenderFrame f;
    build_city(f);
    f.quality_level = 2;  // the level that runs motion blur
    f.post.motion_blur = true;
    draw(f, 320, 180);
    const Image still = draw(f, 320, 180);  // same camera as the frame before: nothing to smear
    f.post.motion_blur = false;
    EXPECT_LE(differing_pixels(still, draw(f, 320, 180), 2), 20u);
    draw(f, 320, 180);
    f.camera.rotation = glm::angleAxis(glm::radians(3.0f), Vec3(0, 1, 0)) * f.camera.rotation;
    const Image sharp = draw(f, 320, 180);
    f.post.motion_blur = true;
    f.camera.rotation = glm::angleAxis(glm::radians(-3.0f), Vec3(0, 1, 0)) * f.camera.rotation;
    draw(f, 320, 180);
    f.camera.rotation = glm::angleAxis(glm::radians(3.0f), Vec3(0, 1, 0)) * f.camera.rotation;
    const Image blurred = draw(f, 320, 180);
    EXPECT_GT(differing_pixels(sharp, blurred), 500u);
}

TEST_F(SceneRender, ProbesCaptureOnFirstSightAndOnRequestOnly) {
    RenderFrame f = small_scene();
    f.quality_level = 2;  // the level with reflections
    f.instances[0].reflectivity = 0.8f;
    f.instances.push_back(box_at({2.0f, 0.5f, 0.0f}, Vec3(1.0f), Vec4(1, 0.1f, 0.1f, 1)));
    f.instances.back().emission = Vec4(2, 0, 0, 1);
    const Image without = draw(f);
    f.probes.push_back({1, Vec3(0, 1, 0), 1.0f, false});
    const Image with = draw(f);
    EXPECT_EQ(renderer()->stats().probe_faces_rendered, 6u);
    EXPECT_GT(differing_pixels(without, with), 100u) << "the reflective ground shows the probe's picture";
    draw(f);
    EXPECT_EQ(renderer()->stats().probe_faces_rendered, 0u);
    f.probes[0].refresh = true;
    draw(f);
    EXPECT_EQ(renderer()->stats().probe_faces_rendered, 6u);
    EXPECT_GT(renderer()->stats().probe_draw_calls, 0u);
}

// Below a render scale of 1 the scene is drawn into a smaller picture and scaled up over the
// whole window: the same picture, softer along its edges, at every level (each reaches the
// window by another pass: the scaling pass, the composite and FXAA).
TEST_F(SceneRender, ASmallerRenderScaleDrawsTheSamePictureOverTheWholeWindow) {
    RenderFrame f = small_scene();
    f.sky = true;
    f.post = {true, true, true, false, false, false};
    const int w = 320, h = 180;
    const Vec3 box_front(0.0f, 0.5f, -0.5f);
    for (int level = 0; level < quality_level_count; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        f.quality_level = level;
        f.render_scale = 1.0f;
        const Image full = draw(f, w, h);
        f.render_scale = 0.5f;
        const Image half = draw(f, w, h);
        EXPECT_LT(differing_pixels(full, half, 40), size_t(w * h / 20));
        EXPECT_NEAR(brightness(pixel_at(half, f, box_front)), brightness(pixel_at(full, f, box_front)), 24);
        // All four corners show the scene, not only the quarter a smaller picture would cover.
        for (const auto& [x, y] : {std::pair{3, 3}, {w - 4, 3}, {3, h - 4}, {w - 4, h - 4}})
            EXPECT_NEAR(brightness(half.pixel(x, y)), brightness(full.pixel(x, y)), 24) << x << "," << y;
    }
}

TEST_F(SceneRender, ScreenshotsHoldWhatWasDrawn) {
    RenderFrame f = small_scene();
    const Image shown = draw(f);
    const std::string path = (std::filesystem::temp_directory_path() / "hc_render_shot.png").string();
    ASSERT_TRUE(renderer()->save_png(path));
    const auto saved = load_image(path);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->rgba, shown.rgba);
    std::filesystem::remove(path);
    EXPECT_FALSE(renderer()->save_png("/nonexistent/dir/x.png"));
}

TEST_F(SceneRender, CustomMeshesDraw) {
    RenderFrame f = small_scene();
    f.instances.resize(1);
    const Image ground_only = draw(f);
    MeshData tri;
    tri.vertices = {
        {Vec3(-1, 0, 0), Vec3(0, 0, -1)}, {Vec3(0, 2, 0), Vec3(0, 0, -1)}, {Vec3(1, 0, 0), Vec3(0, 0, -1)}};
    tri.indices = {0, 1, 2};
    const MeshId id = renderer()->add_mesh(tri);
    EXPECT_GE(id, MeshId(primitive_count)) << "a mesh of its own, not one of the primitives";
    RenderInstance in;
    in.mesh = id;
    in.color = Vec4(1, 1, 0, 1);
    f.instances.push_back(in);
    EXPECT_GT(differing_pixels(ground_only, draw(f)), 100u);
    f.instances.back().mesh = 999;  // unknown meshes are skipped, not drawn from garbage
    EXPECT_EQ(differing_pixels(ground_only, draw(f), 0), 0u);
}

}  // namespace
}  // namespace hc_test
