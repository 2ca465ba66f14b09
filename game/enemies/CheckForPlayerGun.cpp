/*
 * Counts the hero's unarmed entries into a trigger volume and answers each with the next scene
 * event, until the events run out or he comes armed; from then on an entry widens the enemy's
 * detection instead. The count is a registered field, so a scene can start it part way through.
 */
#include "game/enemies/CheckForPlayerGun.hpp"

#include "engine/core/registrar.hpp"
#include "engine/kit/ai_controller.hpp"
#include "engine/kit/shooter_manager.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/primitive_colliders.hpp"

namespace game {

void CheckForPlayerGun::on_trigger_enter(engine::Collider& other) {
    engine::GameObject& entering = other.game_object();
    if (!entering.compare_tag("Player")) return;
    const auto* shooter = entering.get_component<engine::shooter_manager>();
    // An entering object without a shooter_manager counts as unarmed.
    if (!shooter || !shooter->has_right_weapon()) {
        // The old count picks the event: entries at 0, 1 and 2 fire and return, while an unarmed
        // entry at 3 falls out of the switch to the widening below. Armed entries leave the count
        // alone.
        const int taken = count++;
        switch (taken) {
            case 0:
                trigger1.invoke();
                return;
            case 1:
                trigger2.invoke();
                return;
            case 2:
                trigger3.invoke();
                return;
            default:
                break;
        }
    }
    if (auto* ai = get_component<engine::ai_controller>()) {
        ai->max_detect_distance = 5.0f;
        ai->min_detect_distance = 2.0f;
    }
    // Only the first child is looked at, so the detection sphere has to stay first in the child
    // order.
    const auto& children = game_object().children();
    if (!children.empty())
        if (auto* sphere = children.front()->get_component<engine::sphere_collider>())
            sphere->set_radius(5.0f);
}

void CheckForPlayerGun::offthis() {
    world().destroy(this);
}

void register_CheckForPlayerGun() {
    engine::register_component<CheckForPlayerGun>("CheckForPlayerGun")
        .HC_FIELD(trigger1)
        .HC_FIELD(trigger2)
        .HC_FIELD(trigger3)
        .HC_FIELD(count)
        .HC_OP(offthis);
}

}  // namespace game
