/*
 * Registers the renderer's components once per process, then adds an installer that gives a world
 * its material library and render system.
 */
#include "engine/render/render_components.hpp"

#include "engine/core/installers.hpp"
#include "engine/core/world.hpp"

namespace engine {

void register_render_components() {
    static bool done = false;  // the enumerations would be listed twice
    if (done) return;
    done = true;
    register_camera();
    register_mesh_renderer();
    register_hit_flash();
    register_skinned_mesh_renderer();
    register_light();
    register_reflection_probe();
    register_fog();
    register_post_effect();
    register_canvas();
    register_rect_transform();
    register_text_style();
    register_image_style();
    register_button_style();
    register_slider_style();
    add_world_installer("render", [](World& w) {
        // The references are dropped: RenderSystem::of() is called here because it creates the
        // service when the world has none.
        MaterialLibrary::of(w);
        RenderSystem::of(w);
    });
}

}  // namespace engine
