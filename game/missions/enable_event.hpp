#pragma once
// A scene helper: fires its event every time its object is switched on. A level hangs one under a
// wave chainer's next object to hear that the enemies it watched are gone (the training level
// counts its fallen thugs this way).
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

namespace game {

class enable_event : public engine::Component {
  public:
    engine::Event on_enable_event;

    void on_enable();
};

void register_enable_event();

}  // namespace game
