#pragma once
// The character's fields and operations, for the registration of types built on it. Included by
// registration code only.
#include "engine/core/registrar.hpp"
#include "engine/kit/character.hpp"

namespace engine {

template <class T>
Registrar<T>& add_character_fields(Registrar<T>& r) {
    return r.HC_FIELD(max_health)
        .HC_FIELD(current_health)
        .HC_FIELD(max_stamina)
        .HC_FIELD(current_stamina)
        .HC_FIELD(stamina_recovery)
        .HC_FIELD(is_blocking)
        .HC_FIELD(is_dead)
        .HC_FIELD(on_receive_damage)
        .HC_FIELD(on_dead)
        .HC_OP(change_health)
        .HC_OP(reset_health);
}

}  // namespace engine
