#include "engine/render/light.hpp"

#include "engine/core/registrar.hpp"

namespace engine {

void register_light() {
    register_enum<LightKind>(
        "light_kind",
        {{"directional", LightKind::directional}, {"point", LightKind::point}, {"spot", LightKind::spot}});
    register_component<light>("light")
        .field("kind", &light::kind)
        .field("color", &light::color)
        .field("intensity", &light::intensity)
        .field("range", &light::range)
        .field("spot_angle", &light::spot_angle)
        .field("shadows", &light::shadows);
}

}  // namespace engine
