/*
 * Looks up a skinned renderer's material on first use and registers the component with its named
 * fields.
 */
#include "engine/render/skinned_mesh_renderer.hpp"

#include "engine/core/registrar.hpp"
#include "engine/render/material_library.hpp"

namespace engine {

Material* skinned_mesh_renderer::shared_material() {
    // The flag, not the pointer, records that the lookup was done, so a null result is kept too.
    // Changing `material` after the first call has no effect here.
    if (!material_resolved_) {
        resolved_material_ = material.empty() ? nullptr : material_of(world(), material);
        material_resolved_ = true;
    }
    return resolved_material_;
}

void register_skinned_mesh_renderer() {
    register_component<skinned_mesh_renderer>("skinned_mesh_renderer")
        .field("mesh_asset", &skinned_mesh_renderer::mesh_asset)
        .field("skeleton", &skinned_mesh_renderer::skeleton)
        .field("color", &skinned_mesh_renderer::color)
        .field("emission", &skinned_mesh_renderer::emission)
        .field("material", &skinned_mesh_renderer::material)
        .field("cast_shadows", &skinned_mesh_renderer::cast_shadows);
}

}  // namespace engine
