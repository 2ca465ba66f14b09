#pragma once
// A menu panel that buttons switch on and off: the binding targets the panel object itself.
#include "engine/core/component.hpp"

namespace game {

class menu_panel : public engine::Component {
  public:
    void show();
    void hide();
};

void register_menu_panel();

}  // namespace game
