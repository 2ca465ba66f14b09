#pragma once
// The thug (`EnemyAI`) and the brute (`Fat`) drive their animators from the same fields: the
// animator, the forward input and its damping, the attack id, and the distances at which they
// walk, run and attack. Both register them through this one list, so the two kinds' scene fields
// cannot drift apart.
#include "engine/core/named_member.hpp"

namespace game {

template <class Registrar>
decltype(auto) register_melee_drive_fields(Registrar&& r) {
    // A temporary registrar lives to the end of the caller's statement, which goes on chaining.
    return r.HC_FIELD(animator)
        .HC_FIELD(InputVertical)
        .HC_FIELD(Attack_ID)
        .HC_FIELD(dumpingInputVertical)
        .HC_FIELD(maxDistanceToWalk)
        .HC_FIELD(maxDistanceToRun)
        .HC_FIELD(minDistanceToAttack)
        .HC_FIELD(isAttacking);
}

}  // namespace game
