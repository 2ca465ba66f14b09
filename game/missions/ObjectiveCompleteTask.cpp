/*
 * Tracks one objective, picked by index, and reports its completion to the cut-scene controller. A
 * repeating check empties the enemy list and then either completes the objective itself or, on a
 * bomb level, only raises a flag. In that case the bomb zone reads the flag and later calls bomb()
 * to finish.
 */
#include "game/missions/ObjectiveCompleteTask.hpp"

#include "engine/core/registrar.hpp"
#include "game/missions/enemy_list.hpp"
#include "game/session/RevertToGame.hpp"

namespace game {

// An index outside the list is a scene fault: it is logged and the call does nothing.
ObjectiveCompleteTask::Objective* ObjectiveCompleteTask::current() {
    // With three objectives, 0 to 2 are accepted. The pointer refers into the vector, so it must
    // not be kept across a change to the list.
    if (currentObjective >= 0 && static_cast<std::size_t>(currentObjective) < objectives.size())
        return &objectives[currentObjective];
    world().log().error(game_object().name() + ": ObjectiveCompleteTask has no objective " +
                        std::to_string(currentObjective));
    return nullptr;
}

void ObjectiveCompleteTask::start() {
    invoke_repeating("CheckAllEnemiesDeath", 1, 1);
    if (Objective* o = current())
        if (RevertToGame* r = o->revertToGame.get()) r->PlayStartScene();
}

void ObjectiveCompleteTask::CheckAllEnemiesDeath() {
    Objective* o = current();
    if (!o) return;
    if (!o->enmeies.empty()) {
        prune_destroyed(o->enmeies);
        return;
    }
    // The check keeps repeating after the list is empty; this flag stops MissionComplete from
    // being called again every second.
    if (o->isObjectiveComplete) return;
    if (isBombLevel) {
        // The objective stays incomplete here, so the flag is simply set again at each check until
        // bomb() completes it.
        isBombLevelComplete = true;
        return;
    }
    if (RevertToGame* r = o->revertToGame.get()) r->MissionComplete();
    o->isObjectiveComplete = true;
}

void ObjectiveCompleteTask::bomb() {
    Objective* o = current();
    if (!o) return;
    if (RevertToGame* r = o->revertToGame.get()) r->MissionComplete();
    // Marked complete even when the controller handle yields nothing.
    o->isObjectiveComplete = true;
}

void register_ObjectiveCompleteTask() {
    using O = ObjectiveCompleteTask::Objective;
    engine::register_record<O>("Objective")
        .HC_FIELD(objectiveName)
        .HC_FIELD(objectiveMsg)
        .HC_FIELD(revertToGame)
        .HC_FIELD(currentObjective)
        .HC_FIELD(nextObjective)
        .HC_FIELD(isLastObjective)
        .HC_FIELD(isObjectiveComplete)
        .HC_FIELD(enmeies);
    engine::register_component<ObjectiveCompleteTask>("ObjectiveCompleteTask")
        .HC_FIELD(objectives)
        .HC_FIELD(currentObjective)
        .HC_FIELD(isBombLevel)
        .HC_FIELD(isBombLevelComplete)
        .HC_OP(CheckAllEnemiesDeath)
        .HC_OP(bomb);
}

}  // namespace game
