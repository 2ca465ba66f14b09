/*
 * Looks up a renderer's shared material on demand and registers the component with its primitive
 * names. The lookup result is kept on the renderer itself.
 */
#include "engine/render/mesh_renderer.hpp"

#include "engine/core/registrar.hpp"
#include "engine/render/material_library.hpp"

namespace engine {

Material* mesh_renderer::shared_material() {
    // A separate flag is needed because nullptr is also a valid result. After `material` changes,
    // the old answer stays until this flag is cleared.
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
        .HC_FIELD(mesh)
        .HC_FIELD(mesh_asset)
        .HC_FIELD(color)
        .HC_FIELD(emission)
        .HC_FIELD(material)
        .HC_FIELD(cast_shadows)
        .HC_FIELD(reflectivity);
}

}  // namespace engine
