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
        .field("rightHand", &IAmPlayer::rightHand)
        .field("leftHand", &IAmPlayer::leftHand)
        .field("rightLeg", &IAmPlayer::rightLeg)
        .field("leftLeg", &IAmPlayer::leftLeg)
        .op("ShowRightHand", &IAmPlayer::ShowRightHand)
        .op("HideRightHand", &IAmPlayer::HideRightHand)
        .op("ShowLeftHand", &IAmPlayer::ShowLeftHand)
        .op("HideLeftHand", &IAmPlayer::HideLeftHand)
        .op("ShowRightLeg", &IAmPlayer::ShowRightLeg)
        .op("HideRightLeg", &IAmPlayer::HideRightLeg)
        .op("ShowLeftLeg", &IAmPlayer::ShowLeftLeg)
        .op("HideLeftLeg", &IAmPlayer::HideLeftLeg);
}

}  // namespace game
