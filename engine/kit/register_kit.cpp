/*
 * Registers the kit's components through one call. The physics joints are included because the
 * ragdoll's humanoid build adds them to bones. A new kit component needs its own register call
 * here.
 */
#include "engine/kit/kit.hpp"
#include "engine/physics/joints.hpp"

namespace engine {

void register_kit_components() {
    register_hero_controller();
    register_third_person_camera();
    register_third_person_input();
    register_hide_after();
    register_grow_over_time();
    register_remove_when_dead();
    register_damage_record();
    register_character();
    register_flash_on_hit();
    register_shooter_weapon();
    register_shooter_manager();
    register_shooter_melee_input();
    register_melee_manager();
    register_melee_hit_box();
    register_joints();
    register_ragdoll();
    register_ai_controller();
}

}  // namespace engine
