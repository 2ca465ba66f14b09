/*
 * Eight one-line operations each switch a single limb object through set_shown(). None of them
 * looks at the other limbs or counts its calls, so the limbs are independent and the last call for
 * a limb decides: two hides followed by one show leave it shown.
 */
#include "game/player/IAmPlayer.hpp"

#include "engine/core/registrar.hpp"
#include "game/common/objects.hpp"

namespace game {

void IAmPlayer::ShowRightHand() {
    set_shown(rightHand, true);
}
void IAmPlayer::HideRightHand() {
    set_shown(rightHand, false);
}
void IAmPlayer::ShowLeftHand() {
    set_shown(leftHand, true);
}
void IAmPlayer::HideLeftHand() {
    set_shown(leftHand, false);
}
void IAmPlayer::ShowRightLeg() {
    set_shown(rightLeg, true);
}
void IAmPlayer::HideRightLeg() {
    set_shown(rightLeg, false);
}
void IAmPlayer::ShowLeftLeg() {
    set_shown(leftLeg, true);
}
void IAmPlayer::HideLeftLeg() {
    set_shown(leftLeg, false);
}

void register_IAmPlayer() {
    engine::register_component<IAmPlayer>("IAmPlayer")
        .HC_FIELD(rightHand)
        .HC_FIELD(leftHand)
        .HC_FIELD(rightLeg)
        .HC_FIELD(leftLeg)
        .HC_OP(ShowRightHand)
        .HC_OP(HideRightHand)
        .HC_OP(ShowLeftHand)
        .HC_OP(HideLeftHand)
        .HC_OP(ShowRightLeg)
        .HC_OP(HideRightLeg)
        .HC_OP(ShowLeftLeg)
        .HC_OP(HideLeftLeg);
}

}  // namespace game
