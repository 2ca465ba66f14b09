#pragma once
#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/render/mesh_data.hpp"
#include "engine/render/render_types.hpp"

namespace engine {

class Material;

// Draws a mesh at its object: a primitive, or a mesh asset ("meshes/car.obj") when one is set.
// With a material asset its "_Color" and "_EmissionColor" are used (shared by every renderer naming
// it); otherwise this renderer's own colour and emission. The component's enabled switch is the
// renderer's.
class mesh_renderer : public Component {
  public:
    Primitive mesh = Primitive::box;
    AssetRef mesh_asset;
    Vec4 color{1.0f};
    Vec4 emission{0.0f, 0.0f, 0.0f, 1.0f};
    AssetRef material;
    bool cast_shadows = true;
    float reflectivity = 0.0f;

    // The shared material named by `material`, or nullptr.
    Material* shared_material();

    // Filled by the render system the first time it draws this renderer.
    static constexpr MeshId unresolved = 0xffffffffu;
    static constexpr MeshId missing = no_mesh;
    MeshId resolved_mesh = unresolved;
    Material* resolved_material = nullptr;
    // Added to the glow for a moment (a hit flash); not saved in scenes.
    Vec4 flash{0.0f};
    bool material_resolved = false;
};

void register_mesh_renderer();

}  // namespace engine
