#include "game/player/Shockwave.hpp"

#include "engine/anim/anim.hpp"
#include "engine/kit/kit.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/physics/physics.hpp"
#include "engine/ui/waypoint_marker.hpp"
#include "game/enemies/NewEnemyAi.hpp"
#include "game/enemies/ShootingAI.hpp"
#include "game/player/RagdollHelper.hpp"

namespace game {

namespace {

void overlap(engine::Component& effect, std::vector<engine::Collider*>& found) {
    found.clear();
    if (auto* physics = effect.world().service<engine::PhysicsSystem>())
        physics->overlap_sphere(effect.game_object().position(), Shockwave::radius, found);
}

void get_up_later(engine::GameObject& enemy) {
    if (auto* helper = enemy.get_component<RagdollHelper>()) helper->CallGetUp(Shockwave::get_up_delay);
}

void hit_kit_enemy(engine::ai_controller& ai, int damage) {
    engine::GameObject& o = ai.game_object();
    if (!ai.dead()) {
        ai.current_health -= static_cast<float>(damage);
        // Through the kit's own death, so its death event tells the level the enemy is gone.
        if (ai.current_health <= 0.0f) ai.change_health(0.0f);
    }
    if (auto* a = o.get_component<engine::animator>()) a->set_enabled(false);
    ai.set_enabled(false);
    if (auto* agent = o.get_component<engine::nav_agent>()) agent->set_enabled(false);
    if (auto* marker = o.get_component<engine::waypoint_marker>()) marker->hide();
    if (ai.current_health > 0.0f) get_up_later(o);
}

void hit_gunman(ShootingAI& gunman, int damage) {
    engine::GameObject& o = gunman.game_object();
    gunman.Damage(damage);
    if (auto* a = o.get_component<engine::animator>()) a->set_enabled(false);
    if (gunman.Health >= 1) get_up_later(o);
}

// A pursuer has no health of his own; the level gives him the kit's, and the shockwave takes from
// it as from a kit enemy's, his death being the kit's (its death event tells the level he is gone).
// He keeps his feet: he has no ragdoll to fall in and get up from.
void hit_pursuer(engine::character& health, int damage) {
    if (!health.dead()) health.change_health(-static_cast<float>(damage));
}

}  // namespace

void Shockwave::hit(engine::Component& effect, int damage, std::vector<engine::Collider*>& found) {
    overlap(effect, found);
    effect.invoke("applyForce", push_delay);
    for (engine::Collider* c : found) {
        engine::GameObject& o = c->game_object();
        auto* ai = o.get_component<engine::ai_controller>();
        auto* gunman = o.get_component<ShootingAI>();
        if (ai) hit_kit_enemy(*ai, damage);
        if (gunman) hit_gunman(*gunman, damage);
        if (!ai && o.get_component<NewEnemyAi>())
            if (auto* health = o.get_component<engine::character>()) hit_pursuer(*health, damage);
    }
}

void Shockwave::push(engine::Component& effect, std::vector<engine::Collider*>& found) {
    overlap(effect, found);
    const engine::Vec3 center = effect.game_object().position();
    for (engine::Collider* c : found)
        if (auto* b = c->game_object().get_component<engine::body>())
            b->add_explosion_force(push_force, center, radius, push_upwards,
                                   engine::physics::ForceMode::force);
}

}  // namespace game
