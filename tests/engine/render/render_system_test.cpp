/*
 * Checks what the render system gathers from a world into a RenderFrame, without drawing it. Most
 * tests use a fixture that loads the Town scene, changes objects or components, and collects again
 * to see the change in the camera, instances, lights, fog, effects or UI commands. A collected
 * frame is a snapshot, so one taken earlier keeps its old values while the world moves on. The
 * tests at the end need no such frame: they check scene validation and the OBJ reader.
 */
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/hit_flash.hpp"
#include "engine/render/material.hpp"
#include "engine/render/obj_mesh.hpp"
#include "engine/ui/waypoint_marker.hpp"
#include "tests/engine/render/render_world.hpp"

namespace hc_test {
namespace {

using namespace engine;

// Instances are addressed by their place in the frame: in Town, 1 is the house, 2 the lamp and 3
// the wedge, and objects a test adds come after those. Adding a renderer to the Town scene can
// shift these indices.
class RenderCollect : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(game.load("Town"));
        // Replaces the mesh loader with one that counts its calls and knows a single file. The id
        // it returns, primitive_count, is the first one past the built-in primitives, so it cannot
        // be mistaken for one of them.
        game.render().set_mesh_loader([this](const std::string& path) {
            ++mesh_loads;
            last_mesh = path;
            return path == "meshes/wedge.obj" ? MeshId(primitive_count) : no_mesh;
        });
    }
    // Starts from a fresh frame each time, so nothing is carried over from an earlier collect.
    RenderFrame collect() {
        RenderFrame f;
        game.render().collect(f, Vec2(1280, 720));
        return f;
    }
    RenderWorld game;
    int mesh_loads = 0;
    std::string last_mesh;
};

TEST_F(RenderCollect, TakesTheMainCameraAndItsSettings) {
    const RenderFrame f = collect();
    EXPECT_FLOAT_EQ(f.camera.fov, 50.0f);
    EXPECT_FLOAT_EQ(f.camera.near_plane, 0.5f);
    EXPECT_FLOAT_EQ(f.camera.far_plane, 400.0f);
    EXPECT_FLOAT_EQ(f.camera.position.z, -10.0f);
    EXPECT_NEAR(f.clear_color.z, 0.5f, 1e-6f);
    EXPECT_TRUE(f.sky) << "a camera draws a sky unless it is told not to";
    game.object("/Camera").get_component<camera>()->sky = false;
    EXPECT_FALSE(collect().sky);
    game.object("/Camera").get_component<camera>()->sky = true;

    // Another camera created later does not take over while the tagged one is on.
    GameObject* other = game.world.create_object("Other");
    other->add_component<camera>()->fov = 90.0f;
    EXPECT_FLOAT_EQ(collect().camera.fov, 50.0f);
    game.object("/Camera").get_component<camera>()->set_enabled(false);
    EXPECT_FLOAT_EQ(collect().camera.fov, 90.0f) << "without a main camera the first switched-on one draws";
    EXPECT_EQ(main_camera(game.world), other->get_component<camera>());
    other->set_position(Vec3(5, 5, 5));
    // This frame is filled twice on purpose: a fresh one would start without the pose (5, 5, 5),
    // and could not show that the second collect clears it.
    RenderFrame reused = collect();
    ASSERT_EQ(reused.camera.position, Vec3(5, 5, 5));
    other->set_active(false);
    EXPECT_EQ(main_camera(game.world), nullptr);
    game.render().collect(reused, Vec2(1280, 720));
    EXPECT_EQ(reused.camera.position, Vec3(0.0f)) << "no camera: the origin, not the last pose";
    EXPECT_FALSE(reused.sky) << "no camera: the flat clear colour, as a menu over nothing wants";
}

TEST_F(RenderCollect, DrawsOnlySwitchedOnRenderersOfActiveObjects) {
    RenderFrame f = collect();
    ASSERT_EQ(f.instances.size(), 4u);
    const RenderInstance& house = f.instances[1];
    EXPECT_EQ(house.mesh, MeshId(Primitive::box));
    // The matrix is column-major: model[3] holds the position, and model[0] the x axis, whose
    // length is the x scale.
    EXPECT_FLOAT_EQ(house.model[3].y, 1.0f);
    EXPECT_FLOAT_EQ(house.model[0].x, 2.0f) << "the object's scale is in the model matrix";
    EXPECT_NEAR(house.color.x, 0.8f, 1e-6f);

    // A switched-off component and an inactive object each take away the same one instance, so 4
    // becomes 3 both times. Each is restored before the next check.
    game.component<mesh_renderer>("/House").set_enabled(false);
    EXPECT_EQ(collect().instances.size(), 3u);
    game.component<mesh_renderer>("/House").set_enabled(true);
    game.object("/House").set_active(false);
    EXPECT_EQ(collect().instances.size(), 3u);
    game.object("/House").set_active(true);
    game.object("/House").set_position(Vec3(5, 1, 0));
    EXPECT_FLOAT_EQ(collect().instances[1].model[3].x, 5.0f);
}

// The flash sits on the body, which has no renderer itself, and has to reach the renderers of its
// children.
TEST_F(RenderCollect, AHitFlashLightsEveryLimbAndFadesAway) {
    GameObject* body = game.world.create_object("Body");
    GameObject* arm = game.world.create_object("Arm", persistent_scene, body);
    GameObject* leg = game.world.create_object("Leg", persistent_scene, body);
    arm->add_component<mesh_renderer>()->material.path = "materials/lamp";  // glows 2.0 red already
    leg->add_component<mesh_renderer>();
    auto* flash = body->add_component<hit_flash>();
    flash->color = Vec4(1.0f, 0.5f, 0.0f, 1.0f);
    flash->seconds = 0.2f;
    const size_t n = collect().instances.size();
    // Counts from the end because the limbs were created last: 1 is the leg, with no material, and
    // 2 is the arm, with the lamp's.
    auto glow_of = [&](const RenderFrame& f, size_t from_end) {
        return Vec3(f.instances[f.instances.size() - from_end].emission);
    };
    EXPECT_EQ(glow_of(collect(), 1), Vec3(0.0f));

    flash->flash();
    RenderFrame f = collect();
    ASSERT_EQ(f.instances.size(), n);
    EXPECT_NEAR(glow_of(f, 1).y, 0.5f, 1e-5f) << "the plain limb glows the flash's colour";
    // The material's 2.0 plus the flash's red of 1.0.
    EXPECT_NEAR(glow_of(f, 2).x, 3.0f, 1e-5f) << "on top of a material's own glow";
    // 0.1 of the 0.2 seconds have passed, so green drops from 0.5 to 0.25.
    game.world.step(0.1);
    EXPECT_NEAR(glow_of(collect(), 1).y, 0.25f, 0.03f) << "half way through, half as bright";
    // 0.25 seconds in total is past the end of the flash, so the leg is dark again and the arm is
    // back to its own 2.0.
    game.world.step(0.15);
    EXPECT_EQ(glow_of(collect(), 1), Vec3(0.0f));
    EXPECT_NEAR(glow_of(collect(), 2).x, 2.0f, 1e-5f);

    // A limb destroyed after the first flash is skipped by the next one.
    game.world.destroy(leg);
    // With the leg gone the arm is the last instance, so position 1 now reads 2.0 + 1.0 = 3.0.
    game.world.step(0.01);
    flash->flash();
    EXPECT_NEAR(glow_of(collect(), 1).x, 3.0f, 1e-5f);
}

TEST_F(RenderCollect, MeshAssetsLoadOnceAndMissingOnesAreSkipped) {
    RenderFrame f = collect();
    collect();
    // One call for two collects: the id is kept after the first.
    EXPECT_EQ(mesh_loads, 1);
    EXPECT_EQ(last_mesh, "meshes/wedge.obj");
    EXPECT_EQ(f.instances[3].mesh, MeshId(primitive_count));

    GameObject* ghost = game.world.create_object("Ghost");
    ghost->add_component<mesh_renderer>()->mesh_asset.path = "meshes/none.obj";
    f = collect();
    collect();
    // The ghost adds no instance, and the second call to the loader is its single failed request;
    // the wedge is not asked for again.
    EXPECT_EQ(f.instances.size(), 4u);
    EXPECT_EQ(mesh_loads, 2) << "a missing mesh is asked for once";
    EXPECT_EQ(game.world.log().count_containing("cannot load meshes/none.obj"), 1u);
}

TEST_F(RenderCollect, SharedMaterialsColourEveryRendererNamingThem) {
    RenderFrame f = collect();
    // Refers into f, so it must not be used once f is collected again below.
    const RenderInstance& lamp = f.instances[2];
    EXPECT_NEAR(lamp.color.y, 0.9f, 1e-6f);
    EXPECT_NEAR(lamp.emission.x, 2.0f, 1e-6f);

    GameObject* twin = game.world.create_object("Twin");
    twin->add_component<mesh_renderer>()->material.path = "materials/lamp";
    Material* shared = material_of(game.world, {"materials/lamp"});
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared, game.component<mesh_renderer>("/Lamp").shared_material());
    // One change to the shared material has to show in both the lamp and the twin, which is the
    // last instance, at the next collect.
    shared->set_color("_EmissionColor", Vec4(0.25f, 0, 0, 1));
    f = collect();
    EXPECT_FLOAT_EQ(f.instances[2].emission.x, 0.25f);
    EXPECT_FLOAT_EQ(f.instances.back().emission.x, 0.25f);

    EXPECT_EQ(f.instances[2].windows, Vec4(0.0f)) << "no window colour, no windows";
    shared->set_color("_WindowColor", Vec4(0.2f, 0.3f, 0.4f, 1));
    f = collect();
    EXPECT_EQ(f.instances[2].windows, Vec4(0.2f, 0.3f, 0.4f, 1));
    EXPECT_EQ(f.instances.back().windows, Vec4(0.2f, 0.3f, 0.4f, 1));

    // The broken material is asked for twice, with another failure in between, and must still be
    // logged once.
    EXPECT_EQ(material_of(game.world, {"materials/broken"}), nullptr);
    EXPECT_EQ(material_of(game.world, {"materials/absent"}), nullptr);
    EXPECT_EQ(material_of(game.world, {"materials/broken"}), nullptr);
    EXPECT_EQ(game.world.log().count_containing("materials/broken"), 1u) << "reported once";
    EXPECT_EQ(game.world.log().count_containing("materials/absent"), 1u);
}

TEST_F(RenderCollect, LightsFogProbesEffectsAndQuality) {
    // Later checks on f read the scene as it was here, while collect() reads it after the changes
    // made in between.
    RenderFrame f = collect();
    ASSERT_EQ(f.lights.size(), 2u);
    EXPECT_EQ(f.lights[0].kind, LightKind::directional);
    EXPECT_TRUE(f.lights[0].shadows);
    const Vec3 forward = game.object("/Sun").forward();
    // A dot product of 1 between unit vectors means they point the same way.
    EXPECT_NEAR(glm::dot(f.lights[0].direction, forward), 1.0f, 1e-5f);
    EXPECT_EQ(f.lights[1].kind, LightKind::point);
    EXPECT_FLOAT_EQ(f.lights[1].range, 6.0f);
    EXPECT_FLOAT_EQ(f.lights[1].position.x, 2.5f);
    game.object("/Lamp").get_component<light>()->set_enabled(false);
    EXPECT_EQ(collect().lights.size(), 1u);

    EXPECT_TRUE(f.fog.enabled);
    EXPECT_FLOAT_EQ(f.fog.start, 20.0f);
    EXPECT_FLOAT_EQ(f.fog.end, 200.0f);
    EXPECT_FALSE(f.fog.from_center) << "measured from the camera unless the scene says otherwise";
    GameObject& haze = game.object("/Haze");
    // With from_object on, the fog's centre follows the position of the object that carries it.
    haze.get_component<fog>()->from_object = true;
    haze.set_position(Vec3(3, 0, -7));
    const RenderFog moved = collect().fog;
    EXPECT_TRUE(moved.from_center);
    EXPECT_FLOAT_EQ(moved.center.x, 3.0f);
    EXPECT_FLOAT_EQ(moved.center.z, -7.0f);
    game.object("/Haze").set_active(false);
    EXPECT_FALSE(collect().fog.enabled);

    EXPECT_TRUE(f.post.bloom);
    EXPECT_FALSE(f.post.vignette);
    game.object("/Glow").set_active(false);
    EXPECT_FALSE(collect().post.bloom) << "hiding the effect's object switches it off";

    ASSERT_EQ(f.probes.size(), 1u);
    EXPECT_FALSE(f.probes[0].refresh);
    auto& probe = game.component<reflection_probe>("/Probe");
    // The request marks the probe for refresh in the next collected frame only, while the count of
    // requests stays at 1 afterwards.
    probe.render_probe();
    EXPECT_TRUE(collect().probes[0].refresh);
    EXPECT_FALSE(collect().probes[0].refresh) << "a request is passed on once";
    EXPECT_EQ(probe.render_requests(), 1);

    EXPECT_EQ(f.quality_level, game.world.platform().quality_level());
    game.world.platform().set_quality_level(0);
    EXPECT_EQ(collect().quality_level, 0);
}

TEST_F(RenderCollect, WaypointMarkersPointAtTheirTargets) {
    GameObject* holder = game.world.create_object("Marker");
    auto* marker = holder->add_component<waypoint_marker>();
    marker->target = ObjectRef(&game.object("/House"));
    marker->arrow.path = "sprites/arrow";
    std::vector<std::string> loaded;
    game.render().set_texture_loader([&](const std::string& path) {
        // The id is the number of loads so far, so the texture loaded last has the id
        // loaded.size().
        loaded.push_back(path);
        return TextureId(loaded.size());
    });
    RenderFrame f = collect();
    ASSERT_FALSE(f.ui.commands().empty());
    // The marker's command comes last, after those of the Town canvas. This refers into f, so it
    // is read before f is collected again.
    const UiCommand& icon = f.ui.commands().back();
    const Mat4 vp = projection_matrix(f.camera, 1280.0f / 720.0f) * view_matrix(f.camera);
    // The house stands at (0, 1, 0). Dividing by w gives -1..1 on both axes; x maps to 0..1280,
    // and y is flipped because pixels count down from the top, so a y of 1 lands on row 0.
    const Vec4 clip = vp * Vec4(0, 1, 0, 1);
    EXPECT_NEAR(icon.rect.x + icon.rect.w * 0.5f, (clip.x / clip.w * 0.5f + 0.5f) * 1280.0f, 0.01f);
    EXPECT_NEAR(icon.rect.y + icon.rect.h * 0.5f, (0.5f - clip.y / clip.w * 0.5f) * 720.0f, 0.01f);
    EXPECT_EQ(icon.image.rotation, 0.0f);

    game.object("/House").set_position(Vec3(0, 1, -30));  // behind the camera
    f = collect();
    const UiCommand& arrow = f.ui.commands().back();
    EXPECT_EQ(loaded.back(), "sprites/arrow");
    EXPECT_EQ(arrow.image.texture, TextureId(loaded.size()));
    EXPECT_NEAR(arrow.rect.y + arrow.rect.h * 0.5f, 720.0f - marker->edge_margin, 0.5f)
        << "at the bottom edge";
    EXPECT_NEAR(arrow.image.rotation, 3.14159265f / 2, 0.05f) << "pointing down";

    // Baseline with the marker showing: hiding it, or destroying its target, has to remove exactly
    // one command.
    const size_t with_marker = f.ui.commands().size();
    marker->hide();
    EXPECT_EQ(collect().ui.commands().size(), with_marker - 1);
    marker->show();
    game.world.destroy_immediate(&game.object("/House"));
    EXPECT_EQ(collect().ui.commands().size(), with_marker - 1) << "nothing left to point at";
}

// With an area the arrow stays wholly inside that UI rectangle, laid out on the screen like the
// canvas it belongs to (here the Town canvas, 640 x 360 units on 1280 x 720 pixels), shown or not.
TEST_F(RenderCollect, WaypointArrowsStayInsideTheirArea) {
    GameObject* area =
        game.world.create_object("MarkerArea", game.object("/Canvas").scene(), &game.object("/Canvas"));
    auto* r = area->add_component<rect_transform>();
    // The anchors span the full width and the upper half of the canvas, 640 x 180 units, and the
    // negative size is added to that: 460 x 140 units, starting 100 from the left and at half
    // height.
    r->anchor_min = Vec2(0, 0.5f);
    r->anchor_max = Vec2(1, 1);
    r->pivot = Vec2(0, 0);
    r->position = Vec2(100, 0);
    r->size = Vec2(-180, -40);  // 100 in from the left, 80 from the right, 40 below the top
    area->set_active(false);
    // Two pixels per unit. The top is 40 units down, so y = 80, and the box ends at 80 + 280 =
    // 360, the middle of the screen. Here y counts down, while the anchors count up.
    const UiRect box{200, 80, 1280 - 360, 360 - 80};  // pixels

    GameObject* holder = game.world.create_object("Marker");
    auto* marker = holder->add_component<waypoint_marker>();
    marker->target = ObjectRef(&game.object("/House"));
    marker->arrow.path = "sprites/arrow";
    marker->area = ObjectRef(area);
    game.render().set_texture_loader([](const std::string&) { return TextureId(1); });
    struct Case {
        Vec3 target;
        const char* where;
    };
    // One target behind the camera and three outside the view on different sides, so the arrow has
    // to come to rest on different edges.
    for (const Case& c : {Case{{0, 1, -30}, "behind"}, Case{{400, 1, 0}, "far right"},
                          Case{{-400, 1, 0}, "far left"}, Case{{0, 400, 5}, "above"}}) {
        SCOPED_TRACE(c.where);
        game.object("/House").set_position(c.target);
        const UiCommand& arrow = collect().ui.commands().back();
        ASSERT_NE(arrow.image.texture, TextureId(0));
        EXPECT_GE(arrow.rect.x, box.x - 0.01f);
        EXPECT_GE(arrow.rect.y, box.y - 0.01f);
        EXPECT_LE(arrow.rect.x + arrow.rect.w, box.x + box.w + 0.01f);
        EXPECT_LE(arrow.rect.y + arrow.rect.h, box.y + box.h + 0.01f);
        // The smallest of the four gaps between arrow and area; zero means that it touches at
        // least one side.
        const float to_edge =
            std::min({arrow.rect.x - box.x, arrow.rect.y - box.y, box.x + box.w - arrow.rect.x - arrow.rect.w,
                      box.y + box.h - arrow.rect.y - arrow.rect.h});
        EXPECT_NEAR(to_edge, 0.0f, 0.5f) << "on the area's edge, not floating inside it";
    }

    game.object("/House").set_position(Vec3(0, 1, -30));
    const float behind_y = collect().ui.commands().back().rect.y;
    marker->area = ObjectRef();
    // y grows downwards, so a larger value is lower on the screen. The area ends at 360 pixels and
    // the screen at 720.
    EXPECT_GT(collect().ui.commands().back().rect.y, behind_y + 200)
        << "without an area the arrow goes back to the screen's bottom edge";
}

TEST_F(RenderCollect, WaypointMarkersStayUnderAnOverlay) {
    GameObject* holder = game.world.create_object("Marker");
    holder->add_component<waypoint_marker>()->target = ObjectRef(&game.object("/House"));
    GameObject* overlay = game.world.create_object("Advert");
    // A canvas at overlay_sort_order is drawn after the markers, and one step lower it is drawn
    // before them, as the end of this test shows.
    overlay->add_component<canvas>()->sort_order = overlay_sort_order;
    overlay->add_component<image>();
    const RenderFrame f = collect();
    ASSERT_GE(f.ui.commands().size(), 2u);
    const UiCommand& top = f.ui.commands().back();
    EXPECT_EQ(top.rect, (UiRect{0, 0, 1280, 720})) << "the advert covers everything, the marker too";
    const UiCommand& marker = f.ui.commands()[f.ui.commands().size() - 2];
    // Width tells the two commands apart: the advert is 1280 wide.
    EXPECT_LT(marker.rect.w, 100.0f) << "the marker comes just before the overlay";

    overlay->get_component<canvas>()->sort_order = overlay_sort_order - 1;
    EXPECT_LT(collect().ui.commands().back().rect.w, 100.0f)
        << "below overlays a canvas is covered by markers";
}

TEST(RenderScenes, RejectAnUnknownLightKind) {
    RenderWorld game;
    // The message has to name the offending kind, so that it can be found in the scene.
    EXPECT_NE(game.scenes.check_scene("BadLight").find("laser"), std::string::npos)
        << game.scenes.check_scene("BadLight");
    EXPECT_EQ(game.scenes.check_scene("Town"), "");
}

TEST(ObjMeshes, ReadPolygonsAsTrianglesWithFaceNormals) {
    // Four corners make two triangles, hence 6 indices. The order 1, 4, 3 gives (0, 0, 1) x (1, 0,
    // 1) = (0, 1, 0), a normal pointing up. The corners mix forms with and without a texture
    // index.
    const std::string text =
        "v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nvt 0 0\nvt 1 1\n# a square\nf 1/1 4 3 2/2\n";
    std::string error;
    const auto mesh = parse_obj(text, &error);
    ASSERT_TRUE(mesh.has_value()) << error;
    EXPECT_EQ(mesh->indices.size(), 6u);
    for (const Vertex& v : mesh->vertices) EXPECT_NEAR(v.normal.y, 1.0f, 1e-6f);
    // The first corner uses vt 0 0, and v is flipped on reading: 1 - 0 = 1.
    EXPECT_FLOAT_EQ(mesh->vertices[0].uv.y, 1.0f) << "OBJ's v runs up";
    // Negative indices count back from the latest entry, so -3 is the first of three positions and
    // -1 the only normal.
    const auto relative = parse_obj("v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf -3//-1 -2//-1 -1//-1\n");
    ASSERT_TRUE(relative.has_value());
    EXPECT_EQ(relative->vertices.size(), 3u);
    EXPECT_FLOAT_EQ(relative->vertices[0].normal.z, 1.0f);
}

TEST(ObjMeshes, NameTheLineOfAnError) {
    struct Case {
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"v 0 0\n", "line 1"},
        {"v 0 0 0\nv 1 0 0\nf 1 2\n", "line 3: a face needs at least three corners"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n", "line 4: bad position index"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/4 2 3\n", "bad texture index"},
        {"v 0 0 0\n", "no faces"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse_obj(c.text, &error).has_value()) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace hc_test
