/*
 * Registers reflection_probe with its intensity field and its render_probe operation.
 */
#include "engine/render/reflection_probe.hpp"

#include "engine/core/registrar.hpp"

namespace engine {

void register_reflection_probe() {
    register_component<reflection_probe>("reflection_probe").HC_FIELD(intensity).HC_OP(render_probe);
}

}  // namespace engine
