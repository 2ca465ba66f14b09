#include "engine/kit/hide_after.hpp"

#include "engine/core/registrar.hpp"

namespace engine {

void hide_after::on_enable() {
    // Delayed calls outlive a switch-off: one left over from an earlier showing must not cut this one short.
    cancel_invoke("hide");
    invoke("hide", seconds);
}

void hide_after::hide() {
    if (destroy_object)
        world().destroy(&game_object());
    else
        game_object().set_active(false);
}

void register_hide_after() {
    register_component<hide_after>("hide_after").HC_FIELD(seconds).HC_FIELD(destroy_object).HC_OP(hide);
}

}  // namespace engine
