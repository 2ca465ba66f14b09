#include "engine/render/reflection_probe.hpp"

#include "engine/core/registrar.hpp"

namespace engine {

void register_reflection_probe() {
    register_component<reflection_probe>("reflection_probe")
        .field("intensity", &reflection_probe::intensity)
        .op("render_probe", &reflection_probe::render_probe);
}

}  // namespace engine
