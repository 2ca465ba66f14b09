/*
 * Moves the object to the hero's position, or to the main camera's while no active hero is known;
 * with neither, it stays where it was.
 */
#include "game/world/view_anchor.hpp"

#include "engine/core/registrar.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"

namespace game {

void view_anchor::update() {
    engine::GameObject* hero = hero_.get();
    if (!hero || !hero->active_in_hierarchy()) {
        hero = nullptr;
        const double now = world().time().real_time();
        if (now >= next_search_) {
            // Set before the lookup, so a failed search waits too: at 0.5, a miss at 10.0 is
            // retried from 10.5.
            next_search_ = now + search_interval;
            hero = world().find_with_tag("Player");
            hero_ = hero;
        }
    }
    if (hero) {
        game_object().set_position(hero->position());
    } else if (engine::camera* view = engine::main_camera(world())) {
        game_object().set_position(view->game_object().position());
    }
}

void register_view_anchor() {
    engine::register_component<view_anchor>("view_anchor").HC_FIELD(search_interval);
}

}  // namespace game
