#pragma once
// The character's fields and operations, for the registration of types built on it. Included by
// registration code only.
#include "engine/core/registrar.hpp"
#include "engine/kit/character.hpp"

namespace engine {

template <class T>
Registrar<T>& add_character_fields(Registrar<T>& r) {
    return r.field("max_health", &character::max_health)
        .field("current_health", &character::current_health)
        .field("max_stamina", &character::max_stamina)
        .field("current_stamina", &character::current_stamina)
        .field("stamina_recovery", &character::stamina_recovery)
        .field("is_blocking", &character::is_blocking)
        .field("is_dead", &character::is_dead)
        .field("on_receive_damage", &character::on_receive_damage)
        .field("on_dead", &character::on_dead)
        .op("change_health", &character::change_health)
        .op("reset_health", &character::reset_health);
}

}  // namespace engine
