/*
 * Turns a hard collision into damage. on_collision_enter filters by speed, rest time and hero,
 * then strike climbs from the object met to the first fighter and hurts it in the way its kind
 * takes damage. Either a strike or self damage starts the rest time, while strikes_ counts only
 * blows landed on others.
 */
#include "game/player/thrown_impact.hpp"

#include <cmath>

#include "engine/core/registrar.hpp"
#include "engine/kit/kit.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/hit_flash.hpp"
#include "game/enemies/EnemyAI.hpp"
#include "game/enemies/Fat.hpp"
#include "game/enemies/ShootingAI.hpp"

namespace game {

namespace {

// Climbs the parents, so a collider on one of the hero's bones counts as the hero too.
bool is_hero(const engine::GameObject& o) {
    for (const engine::GameObject* p = &o; p; p = p->parent())
        if (p->compare_tag("Player")) return true;
    return false;
}

}  // namespace

void thrown_impact::on_collision_enter(const engine::Collision& collision) {
    const engine::Vec3 v = collision.relative_velocity;
    const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // NaN compares false and hurts nobody.
    if (!(speed >= min_speed)) return;
    const double now = world().time().time();
    // A blow at 10.0 s with the default rest of 0.5 blocks contacts until 10.5 s; the initial -1
    // lets the first one through.
    if (now < resting_until_) return;
    engine::GameObject* other = collision.game_object();
    // The thing itself is tested as well: while parented under the hero it hurts nobody.
    if (!other || is_hero(*other) || is_hero(game_object())) return;
    const bool struck = strike(*other);
    bool hurt_self = false;
    // Does not depend on struck, so a thrown character is also hurt by landing on plain ground.
    if (self_damage > 0)
        if (auto* self = game_object().get_component<engine::character>(); self && !self->dead()) {
            self->change_health(-static_cast<float>(self_damage));
            hurt_self = true;
        }
    if (struck || hurt_self) resting_until_ = now + rest_time;
    if (struck) ++strikes_;
}

bool thrown_impact::strike(engine::GameObject& other) {
    // A struck enemy lights up, whether or not its hit plays a clip that does it.
    auto lit = [](engine::GameObject& enemy) {
        if (auto* f = enemy.get_component<engine::hit_flash>()) f->flash();
        return true;
    };
    // The enemy is the object met or the nearest of its parents that fights (a bone, a hit box).
    for (engine::GameObject* o = &other; o; o = o->parent()) {
        if (EnemyAI* thug = o->get_component<EnemyAI>()) {
            // A dead fighter ends the search instead of passing the blow to a parent, and
            // returning false starts no rest time.
            if (thug->isDie) return false;
            thug->isHitByPower = true;
            thug->isHit = true;
            return lit(*o);
        }
        if (ShootingAI* gunman = o->get_component<ShootingAI>()) {
            if (gunman->is_dead()) return false;
            gunman->Damage(damage);
            return lit(*o);
        }
        if (Fat* brute = o->get_component<Fat>()) {
            if (brute->health <= 0) return false;
            brute->GetHit(static_cast<float>(damage));
            return lit(*o);
        }
        // Tried last on each object, so an enemy with one of the types above is hurt through that
        // type even if it is a kit character as well.
        if (auto* c = o->get_component<engine::character>()) {
            if (c->dead()) return false;
            engine::Damage d;
            d.damage_value = damage;
            d.ignore_defence = true;
            d.sender = engine::ObjectRef(&game_object());
            c->take_damage(d, true);
            return lit(*o);
        }
    }
    return false;
}

void register_thrown_impact() {
    engine::register_component<thrown_impact>("thrown_impact")
        .field("min_speed", &thrown_impact::min_speed)
        .field("damage", &thrown_impact::damage)
        .field("self_damage", &thrown_impact::self_damage)
        .field("rest_time", &thrown_impact::rest_time);
}

}  // namespace game
