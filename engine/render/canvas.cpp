#include "engine/render/canvas.hpp"

#include "engine/core/registrar.hpp"

namespace engine {

void register_canvas() {
    register_component<canvas>("canvas")
        .field("reference_resolution", &canvas::reference_resolution)
        .field("match", &canvas::match)
        .field("sort_order", &canvas::sort_order);
}

}  // namespace engine
