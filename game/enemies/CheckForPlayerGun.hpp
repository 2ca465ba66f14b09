#pragma once
// On an enemy driven by the kit's AI controller: the hero's first three unarmed entries into its
// volume fire three scene events in turn; an armed entry, or any unarmed one after the third,
// widens the AI's detection (distances 5 and 2, the detection sphere's radius 5).
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

namespace engine {
class Collider;
}

namespace game {

class CheckForPlayerGun : public engine::Component {
  public:
    engine::Event trigger1;
    engine::Event trigger2;
    engine::Event trigger3;
    int count = 0;

    void on_trigger_enter(engine::Collider& other);
    // Removes this component from its object.
    void offthis();
};

void register_CheckForPlayerGun();

}  // namespace game
