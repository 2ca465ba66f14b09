#pragma once
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

namespace engine {

// Runs scene bindings when the named input `button` goes down or up, so keys and gamepad buttons
// reach the operations on-screen buttons are bound to (a "rage" key calling the rage button's
// operation). Edges are the frame's, as InputState reports them.
class input_binding : public Component {
  public:
    std::string button;
    Event on_press;
    Event on_release;

    void update();
};

void register_input_binding();

}  // namespace engine
