/*
 * Registers the fog's colour, distances and origin switch as named fields.
 */
#include "engine/render/fog.hpp"

#include "engine/core/registrar.hpp"

namespace engine {

void register_fog() {
    register_component<fog>("fog").HC_FIELD(color).HC_FIELD(start).HC_FIELD(end).HC_FIELD(from_object);
}

}  // namespace engine
