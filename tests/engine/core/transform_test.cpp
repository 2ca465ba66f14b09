// Moves that write several parts of a placement at once: each object below the move is flagged
// once, and the placements come out as the part-by-part writes leave them.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/core/world.hpp"
#include "tests/engine/core/transform_checks.hpp"

using namespace engine;

namespace {

using transform_checks::CountingWatcher;
using transform_checks::expect_near;
using transform_checks::expect_same_rotation;

// A root turned and moved, and a chain of `length` objects below it, each offset and turned.
std::vector<GameObject*> chain(World& w, int length) {
    std::vector<GameObject*> objects{w.create_object("Root")};
    objects[0]->set_local_position(Vec3(5, 0, -2));
    objects[0]->set_local_rotation(quat_from_euler_degrees(Vec3(0, 30, 0)));
    for (int i = 1; i <= length; ++i) {
        GameObject* o = w.create_object("Bone" + std::to_string(i), persistent_scene, objects.back());
        o->set_local_position(Vec3(0, 1, 0.5f));
        o->set_local_rotation(quat_from_euler_degrees(Vec3(10.0f * i, 0, 5)));
        objects.push_back(o);
    }
    return objects;
}

}  // namespace

TEST(Transform, PositionAndRotationTogetherFlagEachObjectBelowOnce) {
    for (const bool under_parent : {false, true}) {
        SCOPED_TRACE(under_parent ? "under a parent" : "a root");
        World w;
        std::vector<GameObject*> objects = chain(w, 3);
        GameObject* moved = under_parent ? objects[1] : objects[0];
        CountingWatcher watcher;
        for (GameObject* o : objects) o->add_transform_watcher(&watcher);
        const uint32_t version = objects.back()->transform_version();

        const Vec3 p(3, 2, 1);
        const Quat q = quat_from_euler_degrees(Vec3(0, -70, 20));
        moved->set_position_and_rotation(p, q);

        expect_near(moved->position(), p);
        expect_same_rotation(moved->rotation(), q);
        for (GameObject* o : objects) {
            bool below = false;
            for (const GameObject* a = o; a; a = a->parent()) below = below || a == moved;
            EXPECT_EQ(watcher.calls[o], below ? 1 : 0) << o->name();
        }
        EXPECT_EQ(objects.back()->transform_version(), version + 1);
        for (GameObject* o : objects) o->remove_transform_watcher(&watcher);
    }
}

TEST(Transform, PosesWrittenInOneBatchMatchSeparateWritesAndFlagOnce) {
    constexpr int bones = 6;
    World batched_world, separate_world;
    std::vector<GameObject*> batched = chain(batched_world, bones);
    std::vector<GameObject*> separate = chain(separate_world, bones);
    CountingWatcher watcher;
    for (GameObject* o : batched) o->add_transform_watcher(&watcher);

    // Every bone moves, top down as a skeleton's pose is written: each write would flag every
    // bone below it again without the batch.
    const uint32_t batch = GameObject::next_transform_batch();
    for (int i = 1; i <= bones; ++i) {
        const Vec3 p(0.1f * i, 1, 0);
        const Quat q = quat_from_euler_degrees(Vec3(0, 15.0f * i, -4.0f * i));
        batched[i]->set_local_pose(p, q, batch);
        separate[i]->set_local_position(p);
        separate[i]->set_local_rotation(q);
    }
    for (int i = 0; i <= bones; ++i) {
        EXPECT_EQ(watcher.calls[batched[i]], i == 0 ? 0 : 1) << i;
        expect_near(batched[i]->position(), separate[i]->position());
        expect_same_rotation(batched[i]->rotation(), separate[i]->rotation());
    }

    // An unchanged pose is no move; a later batch flags again.
    const uint32_t version = batched[bones]->transform_version();
    batched[2]->set_local_pose(batched[2]->local_position(), batched[2]->local_rotation(),
                               GameObject::next_transform_batch());
    EXPECT_EQ(batched[bones]->transform_version(), version);
    batched[2]->set_local_pose(Vec3(0, 2, 0), batched[2]->local_rotation(),
                               GameObject::next_transform_batch());
    EXPECT_EQ(batched[bones]->transform_version(), version + 1);
    EXPECT_EQ(watcher.calls[batched[bones]], 2);
    expect_near(batched[2]->local_position(), Vec3(0, 2, 0));
    for (GameObject* o : batched) o->remove_transform_watcher(&watcher);
}
