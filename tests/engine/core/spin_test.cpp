// Wheels turned through a SpinSet read the same as wheels whose rotation is written every turn:
// their own rotation, the placement of what hangs below them, their versions and watchers.
#include "engine/core/spin.hpp"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/core/world.hpp"
#include "tests/engine/core/transform_checks.hpp"

using namespace engine;

// Named, not anonymous: this file is built in one unit with the other transform tests.
namespace spin_test {

using transform_checks::CountingWatcher;
using transform_checks::expect_near;
using transform_checks::expect_same_rotation;

// A car turned on the spot, a wheel on it (tilted, so the turn is about the wheel's own axis) and
// a tyre mark off the wheel's axis, whose world position shows the turn.
struct Car {
    GameObject* body;
    GameObject* wheel;
    GameObject* mark;
    explicit Car(World& w) {
        body = w.create_object("Car");
        body->set_local_position(Vec3(4, 0, -3));
        body->set_local_rotation(quat_from_euler_degrees(Vec3(0, 40, 0)));
        wheel = w.create_object("Wheel", persistent_scene, body);
        wheel->set_local_position(Vec3(-1, 0.4f, 1.5f));
        wheel->set_local_rotation(quat_from_euler_degrees(Vec3(0, 0, 90)));
        mark = w.create_object("Mark", persistent_scene, wheel);
        mark->set_local_position(Vec3(0, 0.35f, 0));
    }
};

Quat turn(float degrees) {
    return glm::angleAxis(glm::radians(degrees), Vec3(1, 0, 0));
}

void expect_same(const Car& spun, const Car& written) {
    expect_same_rotation(spun.wheel->local_rotation(), written.wheel->local_rotation());
    expect_same_rotation(spun.mark->rotation(), written.mark->rotation());
    expect_near(spun.mark->position(), written.mark->position());
    expect_near(Vec3(spun.mark->local_to_world()[3]), Vec3(written.mark->local_to_world()[3]));
}

TEST(Spin, DrivenWheelReadsAsTheWrittenOne) {
    World spun_world, written_world;
    Car spun(spun_world), written(written_world);
    SpinSet set(spun_world);
    set.degrees() = {0.0f, 250.0f};
    // Read once before driving, so a cached matrix has to be dropped.
    (void)spun.mark->position();
    ASSERT_TRUE(spun.wheel->drive_spin(set, 1));
    EXPECT_FALSE(spun.wheel->drive_spin(set, 0));  // driven already
    expect_same(spun, written);

    const float steps[] = {72.0f, 180.0f, -120.0f, 100.0f};
    for (const float step : steps) {
        set.degrees()[1] = std::fmod(set.degrees()[1] + step + 360.0f, 360.0f);
        set.turned();
        written.wheel->set_local_rotation(written.wheel->local_rotation() * turn(step));
        expect_same(spun, written);
    }

    // A rotation written to a driven wheel is where its turning goes on from.
    const Quat q = quat_from_euler_degrees(Vec3(10, 20, 30));
    spun.wheel->set_local_rotation(q);
    written.wheel->set_local_rotation(q);
    expect_same(spun, written);
    set.degrees()[1] = std::fmod(set.degrees()[1] + 72.0f, 360.0f);
    set.turned();
    written.wheel->set_local_rotation(written.wheel->local_rotation() * turn(72.0f));
    expect_same(spun, written);

    // The set moves the wheel's angle to another slot: same angle, same wheel.
    set.degrees()[0] = set.degrees()[1];
    spun.wheel->move_spin(0);
    set.degrees()[1] = 3.0f;
    set.turned();
    expect_same(spun, written);

    // Let go, it keeps what it shows and turns no more.
    spun.wheel->end_spin();
    EXPECT_FALSE(spun.wheel->spin_driven());
    set.degrees()[0] = 10.0f;
    set.turned();
    expect_same(spun, written);
}

// What hangs below a driven wheel, made before or after, counts as moved at every turn: its
// version changes and its watchers are told; once it is off the wheel (re-parented, destroyed, the
// wheel let go) neither happens, and a version never goes back to one seen before.
TEST(Spin, ObjectsBelowAWheelAreToldOfEachTurn) {
    World w;
    Car car(w);
    SpinSet set(w);
    set.degrees() = {0.0f};
    CountingWatcher watcher;
    car.mark->add_transform_watcher(&watcher);
    car.body->add_transform_watcher(&watcher);
    ASSERT_TRUE(car.wheel->drive_spin(set, 0));
    GameObject* late = w.create_object("Late", persistent_scene, car.wheel);
    late->set_local_position(Vec3(0, 0.3f, 0));
    late->add_transform_watcher(&watcher);
    GameObject* gone = w.create_object("Gone", persistent_scene, car.mark);
    gone->add_transform_watcher(&watcher);

    std::vector<uint32_t> seen{car.mark->transform_version()};
    const Vec3 late_before = late->position();
    set.degrees()[0] = 90.0f;
    set.turned();
    EXPECT_EQ(watcher.calls[car.mark], 1);
    EXPECT_EQ(watcher.calls[late], 1);
    EXPECT_EQ(watcher.calls[gone], 1);
    EXPECT_EQ(watcher.calls[car.body], 0);  // above the wheel: not moved
    EXPECT_GT(glm::distance(late->position(), late_before), 0.1f);
    seen.push_back(car.mark->transform_version());

    w.destroy_immediate(gone);
    late->set_parent(car.body);
    const int late_told = watcher.calls[late];  // by the re-parenting
    const Vec3 late_off = late->position();
    set.degrees()[0] = 180.0f;
    set.turned();
    EXPECT_EQ(watcher.calls[car.mark], 2);
    EXPECT_EQ(watcher.calls[late], late_told);
    expect_near(late->position(), late_off);
    seen.push_back(car.mark->transform_version());

    car.wheel->end_spin();
    const int told = watcher.calls[car.mark];
    seen.push_back(car.mark->transform_version());
    set.turned();
    EXPECT_EQ(watcher.calls[car.mark], told);
    EXPECT_EQ(car.mark->transform_version(), seen.back());
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]) << i;
    car.mark->remove_transform_watcher(&watcher);
    car.body->remove_transform_watcher(&watcher);
    late->remove_transform_watcher(&watcher);
}

}  // namespace spin_test
