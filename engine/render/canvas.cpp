/*
 * Registers the canvas's scaling and ordering fields; the layout itself is not done here.
 */
#include "engine/render/canvas.hpp"

#include "engine/core/registrar.hpp"

namespace engine {

void register_canvas() {
    register_component<canvas>("canvas").HC_FIELD(reference_resolution).HC_FIELD(match).HC_FIELD(sort_order);
}

}  // namespace engine
