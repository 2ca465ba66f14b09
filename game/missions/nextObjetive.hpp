#pragma once
// The objective marker: a trigger zone that, when the hero walks in, hides the play UI, shows a
// continue panel, hides its waypoint marker and switches itself off, so it fires once.
#include "engine/core/component.hpp"

namespace engine {
class Collider;
}

namespace game {

class nextObjetive : public engine::Component {
  public:
    engine::ObjectRef Ui;
    engine::ObjectRef continuePanel;

    void on_trigger_enter(engine::Collider& other);
};

void register_nextObjetive();

}  // namespace game
