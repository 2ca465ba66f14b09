#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/installers.hpp"
#include "engine/core/spin.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"

using namespace engine;

namespace {

// A fixed box among many fixed boxes that stand still: after a change to it (or above it) and one
// step, a downward ray finds it where it now is, with its present size and layer. Steps skip the
// objects of colliders that were not told of a move, so each way an object can change is tried.
TEST(ColliderFollow, FixedCollidersTakeEveryChangeAtTheNextStep) {
    struct Scene {
        World world;
        GameObject* holder = nullptr;  // the box's parent
        GameObject* box = nullptr;
        SpinSet wheel{world};
    };
    struct Case {
        std::string name;
        std::function<void(Scene&)> change;
        Vec3 probe;  // a point the ray must hit from above
        Vec3 empty;  // a point it must miss
        physics::LayerMask layers = physics::all_layers;
    };
    const Case cases[] = {
        {"moved", [](Scene& s) { s.box->set_position(Vec3(20, 0, 0)); }, Vec3(20, 0, 0), Vec3(0)},
        {"parent moved", [](Scene& s) { s.holder->set_position(Vec3(0, 0, 20)); }, Vec3(0, 0, 20), Vec3(0)},
        {"scaled", [](Scene& s) { s.box->set_local_scale(Vec3(8, 1, 8)); }, Vec3(3, 0, 3), Vec3(6, 0, 6)},
        {"layer set", [](Scene& s) { s.box->set_layer(5); }, Vec3(0), Vec3(10, 0, 10), 1u << 5},
        {"moved while off",
         [](Scene& s) {
             s.box->set_active(false);
             s.box->set_position(Vec3(-20, 0, 0));
             s.world.step(1.0 / 60.0);
             s.box->set_active(true);
         },
         Vec3(-20, 0, 0), Vec3(0)},
        {"turned with its parent",  // half a turn about the parent's X: from 10 m ahead to 10 m behind
         [](Scene& s) {
             s.box->set_local_position(Vec3(0, 0, 10));
             s.world.step(1.0 / 60.0);
             s.wheel.degrees() = {0.0f};
             s.holder->drive_spin(s.wheel, 0);
             s.wheel.degrees()[0] = 180.0f;
             s.wheel.turned();
         },
         Vec3(0, 0, -10), Vec3(0, 0, 10)},
    };
    for (const Case& c : cases) {
        Scene s;
        register_physics_components();
        install_modules(s.world);
        for (int i = 0; i < 50; ++i) {
            GameObject* o = s.world.create_object("Still" + std::to_string(i));
            o->set_position(Vec3(40.0f + 3.0f * static_cast<float>(i % 10), 0, 40.0f + 3.0f * (i / 10)));
            o->add_component<box_collider>()->set_size(Vec3(1));
        }
        s.holder = s.world.create_object("Holder");
        s.box = s.world.create_object("Box", persistent_scene, s.holder);
        s.box->add_component<box_collider>()->set_size(Vec3(1));
        s.world.step(1.0 / 60.0);
        c.change(s);
        s.world.step(1.0 / 60.0);
        auto* physics = s.world.service<PhysicsSystem>();
        physics::QueryFilter filter;
        filter.layers = c.layers;
        const auto hit = physics->raycast(c.probe + Vec3(0, 5, 0), Vec3(0, -1, 0), 10.0f, filter);
        if (!hit) {
            ADD_FAILURE() << c.name << ": nothing where the box is";
            continue;
        }
        EXPECT_EQ(hit->game_object(), s.box) << c.name;
        EXPECT_FALSE(physics->raycast(c.empty + Vec3(0, 5, 0), Vec3(0, -1, 0), 10.0f).has_value()) << c.name;
        if (c.layers != physics::all_layers) {
            physics::QueryFilter old_layer;
            old_layer.layers = 1u;
            EXPECT_FALSE(physics->raycast(c.probe + Vec3(0, 5, 0), Vec3(0, -1, 0), 10.0f, old_layer))
                << c.name;
        }
    }
}

}  // namespace
