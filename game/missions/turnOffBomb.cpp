/*
 * Runs the bomb's trigger zone and the defusal that ends the mission. Entering the zone shows the
 * button or the notice according to the tracker's flag; Despose then starts a routine that waits
 * and reports back through the tracker's bomb(). Once missionComplete is set, entering the zone
 * does nothing more.
 */
#include "game/missions/turnOffBomb.hpp"

#include "engine/core/registrar.hpp"
#include "engine/physics/physics.hpp"
#include "game/common/objects.hpp"
#include "game/missions/ObjectiveCompleteTask.hpp"

namespace game {

bool turnOffBomb::defusable() const {
    const ObjectiveCompleteTask* t = objectiveCompleteTask.get();
    return t && t->isBombLevelComplete;
}

void turnOffBomb::on_trigger_enter(engine::Collider& other) {
    if (missionComplete || !other.game_object().compare_tag("Player")) return;
    if (defusable()) {
        set_shown(objectiveNotComplete, false);
        set_shown(clickButton, true);
    } else {
        set_shown(objectiveNotComplete, true);
    }
}

void turnOffBomb::on_trigger_exit(engine::Collider& other) {
    if (!other.game_object().compare_tag("Player")) return;
    // Hidden whatever the state, because the bomb may have become defusable while the player stood
    // inside with the notice showing.
    set_shown(objectiveNotComplete, false);
    if (defusable()) set_shown(clickButton, false);
}

void turnOffBomb::Despose() {
    if (defusable()) start_routine(objectiveComplete());
}

// Ends at once, with no wait, no defusable check and no report to the tracker.
void turnOffBomb::lastLevel() {
    if (engine::GameObject* o = objective.get()) world().destroy(o);
    missionComplete = true;
    set_shown(clickButton, false);
}

engine::Routine turnOffBomb::objectiveComplete() {
    // Set before the wait, so walking back in during those seconds does not bring the button up
    // again.
    missionComplete = true;
    set_shown(clickButton, false);
    set_shown(cube1, false);
    set_shown(objectiveNotComplete, false);
    co_await engine::wait_real_seconds(4);
    // The handle is looked up only after the wait, since the tracker may have gone in the
    // meantime.
    if (ObjectiveCompleteTask* t = objectiveCompleteTask.get()) t->bomb();
    if (engine::GameObject* o = objective.get()) world().destroy(o);
}

void register_turnOffBomb() {
    engine::register_component<turnOffBomb>("turnOffBomb")
        .HC_FIELD(clickButton)
        .HC_FIELD(objective)
        .HC_FIELD(cube1)
        .HC_FIELD(missionComplete)
        .HC_FIELD(objectiveCompleteTask)
        .HC_FIELD(objectiveNotComplete)
        .HC_OP(Despose)
        .HC_OP(lastLevel)
        .HC_OP(objectiveComplete);
}

}  // namespace game
