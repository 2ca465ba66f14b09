#include "engine/kit/remove_when_dead.hpp"

#include "engine/core/registrar.hpp"

namespace engine {

void remove_when_dead::remove_later() {
    // A second death report changes nothing: the first removal stands.
    if (is_invoking("remove")) return;
    invoke("remove", seconds);
}

void remove_when_dead::remove() {
    world().destroy(&game_object());
}

void register_remove_when_dead() {
    register_component<remove_when_dead>("remove_when_dead")
        .HC_FIELD(seconds)
        .HC_OP(remove_later)
        .HC_OP(remove);
}

}  // namespace engine
