#pragma once
// The UI entry points of the hero's powers: the rage button and the glide-cancel button.
#include "engine/core/component.hpp"
#include "engine/kit/kit.hpp"

namespace game {

class ExternalFunctions;
class PowerButton;

class PlayerManager : public engine::Component {
  public:
    engine::ObjectRef Player;
    engine::Handle<engine::hero_controller> ThirdPersonController;
    engine::Handle<ExternalFunctions> externalFunctions;
    bool isPowerFull = true;
    engine::Handle<PowerButton> powerButton;

    void start();

    void RagePower();
    void GlidingCancel();
};

void register_PlayerManager();

}  // namespace game
