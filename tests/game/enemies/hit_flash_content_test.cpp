// Every enemy kind of the game's own templates lights up when it is hit, by the path its hits
// really take: the thugs and the boss through their hit clip, the gunman through its damage entry,
// the brute through the hero's fist on its body, the pursuer through a shot, and any of them
// struck by a hurled object.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/kit/kit.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/hit_flash.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"
#include "game/enemies/EnemyAI.hpp"
#include "game/enemies/ShootingAI.hpp"
#include "game/player/thrown_impact.hpp"
#include "tests/support/test_game.hpp"

namespace hit_flash_content {

using namespace engine;

struct EnemyFlash : test_support::GameTest {
    EnemyFlash() : GameTest(std::string(HC_SOURCE_DIR) + "/content", "EnemyYard") {}

    // The brightest flash on the character's skinned body right now.
    static float body_glow(GameObject& enemy) {
        std::vector<skinned_mesh_renderer*> bodies;
        enemy.get_components_in_children(bodies, true);
        float most = 0.0f;
        for (const skinned_mesh_renderer* r : bodies) most = std::max(most, r->flash.x);
        return bodies.empty() ? -1.0f : most;
    }
    // The brightest glow over the next `n` frames.
    float brightest_over(GameObject& enemy, int n) {
        float most = 0.0f;
        for (int i = 0; i < n; ++i) {
            rt.step();
            most = std::max(most, body_glow(enemy));
        }
        return most;
    }
    GameObject& fist() { return object("HeroFist", Vec3(0, 1, 0)); }
};

struct FlashCase {
    const char* name;
    const char* template_name;
    std::function<void(EnemyFlash&, GameObject&)> hit;
};

Damage blow(GameObject& from) {
    Damage d;
    d.damage_value = 5;
    d.sender = ObjectRef(&from);
    return d;
}

const std::vector<FlashCase> flash_cases = {
    {"ThugThroughItsHitClip", "Thug",
     [](EnemyFlash&, GameObject& e) { e.get_component<game::EnemyAI>()->isHit = true; }},
    {"BossThroughItsHitClip", "ThugMonster",
     [](EnemyFlash&, GameObject& e) { e.get_component<game::EnemyAI>()->isHit = true; }},
    {"GunmanThroughItsDamage", "Gunman",
     [](EnemyFlash&, GameObject& e) { e.get_component<game::ShootingAI>()->Damage(5); }},
    {"BruteThroughTheHerosFist", "Brute",
     [](EnemyFlash& t, GameObject& e) {
         GameObject& f = t.fist();
         apply_melee_damage(e, blow(f), &f);
     }},
    {"BruteThroughAShot", "Brute", [](EnemyFlash& t, GameObject& e) { apply_damage(e, blow(t.fist())); }},
    {"PursuerThroughTheHerosFist", "Pursuer",
     [](EnemyFlash& t, GameObject& e) {
         GameObject& f = t.fist();
         apply_melee_damage(e, blow(f), &f);
     }},
    {"PursuerThroughAShot", "Pursuer", [](EnemyFlash& t, GameObject& e) { apply_damage(e, blow(t.fist())); }},
};

TEST_F(EnemyFlash, EveryKindLightsUpWhenHitAndFadesAfter) {
    float x = 30.0f;
    for (const FlashCase& c : flash_cases) {
        SCOPED_TRACE(c.name);
        GameObject* enemy = world.instantiate(c.template_name, Vec3(x, 0, 30));
        x += 4.0f;
        ASSERT_NE(enemy, nullptr);
        frames(2);
        ASSERT_EQ(body_glow(*enemy), 0.0f) << "a skinned body, dark before the hit";
        c.hit(*this, *enemy);
        EXPECT_GT(brightest_over(*enemy, 10), 0.3f) << "the body lights up";
        frames(60);
        EXPECT_EQ(body_glow(*enemy), 0.0f) << "and is back to its own colours a second later";
    }
}

TEST_F(EnemyFlash, AHurledObjectLightsUpTheBruteItStrikes) {
    GameObject* brute = world.instantiate("Brute", Vec3(30, 0, 30));
    ASSERT_NE(brute, nullptr);
    frames(2);
    // A crate that meets the brute at speed, as a thrown one does.
    GameObject& crate = object("Crate", Vec3(30, 1, 28));
    auto* impact = crate.add_component<game::thrown_impact>();
    impact->damage = 5;
    Collision hit;
    hit.collider = brute->get_component<Collider>();
    hit.relative_velocity = Vec3(0, 0, 20);
    impact->on_collision_enter(hit);
    EXPECT_GT(brightest_over(*brute, 3), 0.3f);
}

}  // namespace hit_flash_content
