/*
 * Throws a crate at a standing target, or drops a character fitted with the same impact component,
 * and reads the damage from health before and after. The fixture builds crates and targets and
 * hides where each kind keeps its health. Both tests then run a hundred frames, long enough for
 * the flight and any later contacts, so an exact loss also shows that nothing was charged twice.
 */
#include "game/player/thrown_impact.hpp"

#include <string>

#include "combat_world.hpp"

namespace combat_test {
namespace {

// A crate flying along +x at a standing target two metres away, on the ground's top (height 0).
struct Impacts : Game {
    // Shared by crates and targets, so each object gets a name of its own.
    int spawned = 0;

    GameObject& crate(float speed, int damage = 50) {
        GameObject& c = object("Crate" + std::to_string(++spawned), Vec3(-2, 0.9f, 0));
        c.add_component<box_collider>()->set_size(Vec3(0.8f));
        auto* b = c.add_component<body>();
        b->mass = 20;
        b->use_gravity = false;
        auto* impact = c.add_component<game::thrown_impact>();
        impact->damage = damage;
        frames(1);
        // Set after a frame at rest; with gravity off the crate flies level at height 0.9.
        b->set_velocity(Vec3(speed, 0, 0));
        return c;
    }
    GameObject& target(const char* kind) {
        GameObject& e = spawn(kind, Vec3(0, 0, 0));
        e.set_name(std::string(kind) + std::to_string(++spawned));
        return e;
    }
    float health_of(GameObject& e) {
        // A gunman's health lives in its ShootingAI, so that is asked first; the others use
        // character.
        if (auto* g = e.get_component<game::ShootingAI>()) return static_cast<float>(g->Health);
        return e.get_component<character>()->current_health;
    }
};

struct ThrownCase {
    const char* name;
    const char* kind;
    bool hero;
    float speed;
    float lost;
};

TEST_F(Impacts, AHardStrikeHurtsTheEnemyMetButNeverTheHeroOrASlowBump) {
    const ThrownCase cases[] = {
        {"kit enemy, thrown", "Dummy", false, 14, 50},
        {"gunman, thrown", "Gunman", false, 14, 50},
        {"kit enemy, bumped", "Dummy", false, 2, 0},
        {"the hero, thrown at", "Dummy", true, 14, 0},
    };
    for (const ThrownCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& e = target(c.kind);
        if (c.hero) e.set_tag("Player");
        // With 120 to start, a 50 point strike leaves the gunman 70.
        if (auto* g = e.get_component<game::ShootingAI>()) g->Health = 120;
        frames(2);
        const float before = health_of(e);
        GameObject& thrown = crate(c.speed);
        frames(100);
        EXPECT_NEAR(before - health_of(e), c.lost, 1e-3f);
        EXPECT_EQ(thrown.get_component<game::thrown_impact>()->strikes(), c.lost > 0 ? 1 : 0);
        // Both go before the next row, whose target stands on the same spot.
        world.destroy(&e);
        world.destroy(&thrown);
        frames(1);
    }
}

TEST_F(Impacts, AThrownCharacterComingDownHardIsHurtOnceItself) {
    GameObject& thug = target("Dummy");
    thug.get_component<ai_controller>()->set_enabled(false);
    auto* impact = thug.add_component<game::thrown_impact>();
    impact->self_damage = 30;
    frames(2);
    auto* b = thug.get_component<body>();
    // The body must be dynamic for the velocity set below to carry it down.
    b->set_kinematic(false);
    thug.set_position(Vec3(0, 3, 0));
    frames(1);
    b->set_velocity(Vec3(0, -15, 0));
    frames(100);
    EXPECT_NEAR(thug.get_component<character>()->current_health,
                thug.get_component<character>()->max_health - 30, 1e-3f);
    EXPECT_EQ(impact->strikes(), 0);  // the ground is nobody
}

}  // namespace
}  // namespace combat_test
