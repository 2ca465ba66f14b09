/*
 * Each update reads the world's input state and invokes press before release, so an input that
 * reports both edges in one frame runs both.
 */
#include "engine/controls/input_binding.hpp"

#include "engine/core/registrar.hpp"

namespace engine {

void input_binding::update() {
    const InputState& input = world().input();
    if (input.button_down(button)) on_press.invoke();
    if (input.button_up(button)) on_release.invoke();
}

void register_input_binding() {
    register_component<input_binding>("input_binding")
        .HC_FIELD(button)
        .HC_FIELD(on_press)
        .HC_FIELD(on_release);
}

}  // namespace engine
