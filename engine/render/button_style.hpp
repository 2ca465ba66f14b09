#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine {

// The looks of the button on the same object: its image is tinted by the colour of its state.
// A button without one darkens a little under the pointer and more while pressed.
class button_style : public Component {
  public:
    Vec4 normal_color{1.0f};
    Vec4 hover_color{0.96f, 0.96f, 0.96f, 1.0f};
    Vec4 pressed_color{0.78f, 0.78f, 0.78f, 1.0f};
    Vec4 disabled_color{0.78f, 0.78f, 0.78f, 0.5f};
};

void register_button_style();

}  // namespace engine
