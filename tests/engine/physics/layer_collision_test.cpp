#include <gtest/gtest.h>

#include "engine/core/installers.hpp"
#include "engine/core/registrar.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"

using namespace engine;

namespace {

// A box dropped onto a floor on another layer: the scene's matrix entry decides whether it lands.
TEST(LayerCollision, ASceneEntryDecidesWhetherTwoLayersMeet) {
    struct Case {
        bool collide;
        bool lands;
    };
    for (Case c : {Case{true, true}, Case{false, false}}) {
        World world;
        register_physics_components();
        install_modules(world);
        // Fields first, as a scene gives them, then the object wakes.
        GameObject* settings = world.create_object("Settings");
        settings->set_active(false);
        auto* entry = settings->add_component<layer_collision>();
        entry->layer_a = 8;
        entry->layer_b = 9;
        entry->collide = c.collide;
        settings->set_active(true);
        GameObject* floor = world.create_object("Floor");
        floor->set_layer(8);
        floor->add_component<box_collider>()->set_size(Vec3(10, 1, 10));
        GameObject* box = world.create_object("Box");
        box->set_layer(9);
        box->set_position(Vec3(0, 2, 0));
        box->add_component<box_collider>()->set_size(Vec3(1));
        box->add_component<body>();
        for (int i = 0; i < 90; ++i) world.step(1.0 / 60.0);
        EXPECT_EQ(box->position().y > 0.5f, c.lands) << c.collide << " y " << box->position().y;
    }
}

}  // namespace
