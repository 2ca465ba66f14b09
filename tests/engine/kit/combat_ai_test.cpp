/*
 * Plays an AI enemy against a hero on a flat navigable floor and checks what it detects, when it
 * chases, attacks, patrols or stops, and how damage changes that. A test places the hero and the
 * enemy, lets simulated time pass with run, then reads the controller's target and state. The
 * expected results rest on the distances and timings set in the enemy helper, so changing those
 * numbers shifts the outcome of several tests.
 */
#include "combat_world.hpp"

namespace combat_test {
namespace {

struct Ai : Arena {
    character* hero = nullptr;

    void SetUp() override {
        Arena::SetUp();
        GameObject& floor = ground();
        floor.add_component<nav_surface>()->size = Vec3(40, 0, 40);
        floor.get_component<nav_surface>()->center = Vec3(0, 0.5f, 0);  // the ground's top face
    }
    character& make_hero(Vec3 feet) {
        // Only the latest hero is remembered; an earlier one stays in the world until the test
        // destroys it. The pointer is null until this is called, and gap reads through it.
        hero = &standing("Hero", feet);
        hero->game_object().set_tag("Player");
        return *hero;
    }
    // A melee enemy at `feet` facing +z, with its detection sphere on its first child.
    ai_controller& enemy(Vec3 feet, float sphere_radius = 10.0f) {
        GameObject& o = object("Enemy", feet);
        GameObject& sense = object("Detection", feet, &o);
        auto* sphere = sense.add_component<sphere_collider>();
        sphere->set_trigger(true);
        sphere->set_radius(sphere_radius);
        auto* agent = o.add_component<nav_agent>();
        agent->speed = 3.5f;
        auto* ai = o.add_component<ai_controller>();
        // Tests place the hero around these limits: beyond 3 units he must also be in the field of
        // view, and beyond 10 he is not detected at all.
        ai->max_detect_distance = 10;
        ai->min_detect_distance = 3;
        ai->field_of_view = 120;
        ai->attack_distance = 1.5f;
        ai->attack_damage = 10;
        ai->attack_interval = 1.0f;
        ai->attack_hit_delay = 0.4f;
        return *ai;
    }
    float gap(const ai_controller& ai) const {
        Vec3 d = hero->game_object().position() - ai.game_object().position();
        // Height is dropped, so the result is the distance along the ground.
        d.y = 0;
        return glm::length(d);
    }
};

TEST_F(Ai, DetectsTheHeroAheadChasesHimOnTheMeshAndHitsHimWhenClose) {
    make_hero(Vec3(0, 0, 8));
    ai_controller& ai = enemy(Vec3(0, 0, 0));
    run(0.2);
    EXPECT_EQ(ai.current_target.get(), &hero->game_object());
    EXPECT_EQ(ai.state, ai_controller::State::chase);
    ASSERT_TRUE(ai.get_component<nav_agent>()->on_mesh());
    const float start = gap(ai);
    run(1.0);
    EXPECT_LT(gap(ai), start - 2.0f);

    // From 8 units away the enemy has 6.5 to cover before its attack distance of 1.5. At speed 3.5
    // that takes about 1.9 s, and the first blow lands 0.4 s later, within the 3.2 s run so far.
    run(2.0);
    EXPECT_EQ(ai.state, ai_controller::State::attack);
    EXPECT_LE(gap(ai), 1.6f);
    EXPECT_LT(hero->current_health, 100.0f);
    // One blow per attack interval.
    const float health = hero->current_health;
    // The run is as long as attack_interval, so it holds one blow of 10.
    run(1.0);
    EXPECT_FLOAT_EQ(hero->current_health, health - 10.0f);
}

struct SightCase {
    const char* what;
    Vec3 hero;
    float sphere_radius;
    bool wall;
    bool detected;
};

TEST_F(Ai, DetectionNeedsTheSphereTheViewAndAClearLine) {
    // Each failing case breaks one condition and keeps the others. At 11 units the sphere of 12
    // still reaches the hero but the maximum of 10 does not; at 6 units a sphere of 4 falls short
    // though the maximum allows it; the wall at z 4 stands between the enemy and a hero at z 7.
    const SightCase cases[] = {
        {"ahead within reach", Vec3(1, 0, 7), 10, false, true},
        {"behind, farther than the close range", Vec3(0, 0, -6), 10, false, false},
        {"behind, within the close range", Vec3(0, 0, -2.5f), 10, false, true},
        {"ahead, beyond the maximum distance", Vec3(0, 0, 11), 12, false, false},
        {"ahead, outside a small sphere", Vec3(0, 0, 6), 4, false, false},
        {"ahead, behind a wall", Vec3(0, 0, 7), 10, true, false},
    };
    for (const SightCase& c : cases) {
        SCOPED_TRACE(c.what);
        make_hero(c.hero);
        ai_controller& ai = enemy(Vec3(0), c.sphere_radius);
        GameObject* wall = c.wall ? &box("Wall", Vec3(0, 1, 4), Vec3(6, 3, 0.5f)) : nullptr;
        run(0.2);
        EXPECT_EQ(ai.current_target.get() != nullptr, c.detected);
        // Removed at once, so the next case does not start with a second enemy, hero or wall in
        // the arena.
        world.destroy_immediate(&ai.game_object());
        world.destroy_immediate(&hero->game_object());
        if (wall) world.destroy_immediate(wall);
    }
}

TEST_F(Ai, WiderSphereAndDistancesWrittenAtRunTimeTakeEffect) {
    make_hero(Vec3(0, 0, 6));
    ai_controller& ai = enemy(Vec3(0), 4);
    ai.max_detect_distance = 4;
    run(0.3);
    EXPECT_EQ(ai.current_target.get(), nullptr);
    ai.max_detect_distance = 5;
    ai.min_detect_distance = 2;
    // The sphere now reaches the hero at 6 units, so the maximum distance alone still keeps him
    // unseen until it is raised to 7.
    ai.detection_sphere()->set_radius(7);
    run(0.1);
    EXPECT_EQ(ai.current_target.get(), nullptr);  // 6 is still beyond 5
    ai.max_detect_distance = 7;
    run(0.1);
    EXPECT_EQ(ai.current_target.get(), &hero->game_object());
}

TEST_F(Ai, BeingHurtByTheHeroDetectsHimAndTheDeadStop) {
    make_hero(Vec3(0, 0, -8));  // behind, unseen
    ai_controller& ai = enemy(Vec3(0));
    run(0.2);
    EXPECT_EQ(ai.current_target.get(), nullptr);
    Damage shot = hit_of(30);
    shot.sender = ObjectRef(&hero->game_object());
    ai.take_damage(shot, true);
    // The target is set within take_damage itself, as no time has been run since the hit.
    EXPECT_EQ(ai.current_target.get(), &hero->game_object());
    run(0.5);
    EXPECT_EQ(ai.state, ai_controller::State::chase);

    // This hit comes on top of the earlier 30 and kills; the state changes in the same call, and
    // the enemy may then drift no more than 0.05.
    ai.take_damage(hit_of(100), true);
    EXPECT_TRUE(ai.dead());
    EXPECT_EQ(ai.state, ai_controller::State::dead);
    const Vec3 where = ai.game_object().position();
    run(0.5);
    EXPECT_NEAR(glm::length(ai.game_object().position() - where), 0.0f, 0.05f);
}

TEST_F(Ai, SwitchedOffItNeitherLooksNorMoves) {
    make_hero(Vec3(0, 0, 6));
    ai_controller& ai = enemy(Vec3(0));
    ai.set_enabled(false);
    // Longer than the 0.2 s that suffices below once the controller is enabled, so the missing
    // target comes from the switch and not from too short a run.
    run(0.5);
    EXPECT_EQ(ai.current_target.get(), nullptr);
    ai.set_enabled(true);
    run(0.2);
    EXPECT_EQ(ai.current_target.get(), &hero->game_object());
}

TEST_F(Ai, LosesADeadHeroAndWalksItsWaypoints) {
    make_hero(Vec3(0, 0, 5));
    ai_controller& ai = enemy(Vec3(0));
    GameObject& a = object("A", Vec3(6, 0, -6));
    GameObject& b = object("B", Vec3(-6, 0, -6));
    // A is about 8.5 units from the start, under three seconds at the agent's speed of 3.5, so the
    // six seconds of patrol below are enough to reach it and move the index from 0 to 1.
    ai.waypoints = {ObjectRef(&a), ObjectRef(&b)};
    run(0.2);
    ASSERT_EQ(ai.current_target.get(), &hero->game_object());
    // The hero dies while he is the target; the enemy must drop him and fall back to its waypoints
    // within the next 0.2 s.
    hero->take_damage(hit_of(1000), true);
    run(0.2);
    EXPECT_EQ(ai.current_target.get(), nullptr);
    EXPECT_EQ(ai.state, ai_controller::State::patrol);
    run(6.0);
    EXPECT_EQ(ai.current_waypoint, 1);  // reached A, heading for B
}

}  // namespace
}  // namespace combat_test
