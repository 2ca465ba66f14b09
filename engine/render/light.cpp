/*
 * Registers the `light` component, its editable fields and the names of the light kinds, so that
 * lights can be set up by name.
 */
#include "engine/render/light.hpp"

#include "engine/core/registrar.hpp"

namespace engine {

void register_light() {
    register_enum<LightKind>(
        "light_kind",
        {{"directional", LightKind::directional}, {"point", LightKind::point}, {"spot", LightKind::spot}});
    register_component<light>("light")
        .HC_FIELD(kind)
        .HC_FIELD(color)
        .HC_FIELD(intensity)
        .HC_FIELD(range)
        .HC_FIELD(spot_angle)
        .HC_FIELD(shadows);
}

}  // namespace engine
