/*
 * Reacts to the player entering a trigger by swapping the play UI for a panel, then deactivates
 * its own object.
 */
#include "game/missions/nextObjetive.hpp"

#include "engine/core/registrar.hpp"
#include "engine/physics/physics.hpp"
#include "engine/ui/ui.hpp"
#include "engine/ui/waypoint_marker.hpp"
#include "game/common/objects.hpp"

namespace game {

void nextObjetive::on_trigger_enter(engine::Collider& other) {
    if (!other.game_object().compare_tag("Player")) return;
    // The UI object stays active and only turns transparent. Without an opacity group on that very
    // object, this step is skipped.
    if (engine::GameObject* ui = Ui.get())
        if (auto* group = ui->get_component<engine::opacity_group>()) group->set_alpha(0);
    set_shown(continuePanel, true);
    if (auto* marker = get_component<engine::waypoint_marker>()) marker->hide();
    game_object().set_active(false);
}

void register_nextObjetive() {
    engine::register_component<nextObjetive>("nextObjetive").HC_FIELD(Ui).HC_FIELD(continuePanel);
}

}  // namespace game
