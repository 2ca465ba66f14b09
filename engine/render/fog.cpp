#include "engine/render/fog.hpp"

#include "engine/core/registrar.hpp"

namespace engine {

void register_fog() {
    register_component<fog>("fog")
        .field("color", &fog::color)
        .field("start", &fog::start)
        .field("end", &fog::end)
        .field("from_object", &fog::from_object);
}

}  // namespace engine
