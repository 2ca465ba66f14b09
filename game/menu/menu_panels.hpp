#pragma once
// Lets menu buttons switch panels on and off: a binding names the panel as its object argument.
#include "engine/core/component.hpp"

namespace game {

class menu_panels : public engine::Component {
  public:
    void show(engine::ObjectRef panel);
    void hide(engine::ObjectRef panel);
};

void register_menu_panels();

}  // namespace game
