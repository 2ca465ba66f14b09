#include "engine/render/mesh_renderer.hpp"

#include "engine/core/registrar.hpp"
#include "engine/render/material_library.hpp"

namespace engine {

Material* mesh_renderer::shared_material() {
    if (!material_resolved) {
        resolved_material = material.empty() ? nullptr : material_of(world(), material);
        material_resolved = true;
    }
    return resolved_material;
}

void register_mesh_renderer() {
    register_enum<Primitive>("primitive", {{"box", Primitive::box},
                                           {"sphere", Primitive::sphere},
                                           {"capsule", Primitive::capsule},
                                           {"cylinder", Primitive::cylinder},
                                           {"plane", Primitive::plane}});
    register_component<mesh_renderer>("mesh_renderer")
        .field("mesh", &mesh_renderer::mesh)
        .field("mesh_asset", &mesh_renderer::mesh_asset)
        .field("color", &mesh_renderer::color)
        .field("emission", &mesh_renderer::emission)
        .field("material", &mesh_renderer::material)
        .field("cast_shadows", &mesh_renderer::cast_shadows)
        .field("reflectivity", &mesh_renderer::reflectivity);
}

}  // namespace engine
