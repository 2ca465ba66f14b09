/*
 * Picks the camera to draw from out of the world's components, and registers the camera's fields.
 */
#include "engine/render/camera.hpp"

#include "engine/core/registrar.hpp"

namespace engine {

camera* main_camera(World& world) {
    camera* fallback = nullptr;
    for (Component* c : world.components_of<camera>()) {
        if (!c->is_active_and_enabled()) continue;
        if (c->game_object().compare_tag("MainCamera")) return static_cast<camera*>(c);
        // Kept only once, so without a tagged camera the earliest enabled one wins; a tagged one
        // later still replaces it.
        if (!fallback) fallback = static_cast<camera*>(c);
    }
    return fallback;
}

void register_camera() {
    register_component<camera>("camera")
        .HC_FIELD(fov)
        .field("near", &camera::near_plane)
        .field("far", &camera::far_plane)
        .HC_FIELD(clear_color)
        .HC_FIELD(sky);
}

}  // namespace engine
