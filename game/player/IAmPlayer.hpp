#pragma once
// Marks the hero's body, and shows or hides its four limb objects on animation events.
#include "engine/core/component.hpp"

namespace game {

class IAmPlayer : public engine::Component {
  public:
    engine::ObjectRef rightHand;
    engine::ObjectRef leftHand;
    engine::ObjectRef rightLeg;
    engine::ObjectRef leftLeg;

    void ShowRightHand();
    void HideRightHand();
    void ShowLeftHand();
    void HideLeftHand();
    void ShowRightLeg();
    void HideRightLeg();
    void ShowLeftLeg();
    void HideLeftLeg();
};

void register_IAmPlayer();

}  // namespace game
