#pragma once
// The character-controller kit: the hero's locomotion on a capsule body, the third-person camera and
// the player input that drives both; the combat pieces (damage records, characters, shooter and melee,
// ragdolls, the AI controller) join here too.
//
// Who reads the player's devices: third_person_input (move and look sticks, jump) and the inputs built
// on it (the shooter-and-melee input adds shooting and melee). Its lock_input flag stops all of it.
// The hero_controller reads no device; it moves by its `input` vector and jump().
#include "engine/kit/ai_controller.hpp"
#include "engine/kit/character.hpp"
#include "engine/kit/damage.hpp"
#include "engine/kit/flash_on_hit.hpp"
#include "engine/kit/grow_over_time.hpp"
#include "engine/kit/hero_controller.hpp"
#include "engine/kit/hero_powers.hpp"
#include "engine/kit/hide_after.hpp"
#include "engine/kit/melee_manager.hpp"
#include "engine/kit/ragdoll.hpp"
#include "engine/kit/remove_when_dead.hpp"
#include "engine/kit/shooter_manager.hpp"
#include "engine/kit/shooter_melee_input.hpp"
#include "engine/kit/shooter_weapon.hpp"
#include "engine/kit/third_person_camera.hpp"
#include "engine/kit/third_person_input.hpp"

namespace engine {

// Registers the kit's component types.
void register_kit_components();

}  // namespace engine
