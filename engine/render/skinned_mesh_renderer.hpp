#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/render/render_types.hpp"

namespace engine {

class Material;
struct SkinnedMesh;

// Draws a skinned mesh asset ("models/characters.gltf#hero_suit") bent by the bones of a skeleton:
// each joint of the mesh's skin follows the object of the same name under `skeleton` (this
// object's parent when unset), so the animator that moves those bones moves the mesh. Colour,
// emission and material work as on mesh_renderer.
class skinned_mesh_renderer : public Component {
  public:
    AssetRef mesh_asset;
    ObjectRef skeleton;
    Vec4 color{1.0f};
    Vec4 emission{0.0f, 0.0f, 0.0f, 1.0f};
    AssetRef material;
    bool cast_shadows = true;
    // Added to the glow for a moment (a hit flash); not saved in scenes.
    Vec4 flash{0.0f};

    Material* shared_material();

    // Filled by the render system the first time it draws this renderer.
    enum class State : uint8_t { unresolved, ready, missing };
    State state = State::unresolved;
    const SkinnedMesh* skin = nullptr;
    std::vector<ObjectRef> joints;  // beside skin->joint_names
    std::vector<Mat4> palette;

  private:
    Material* resolved_material_ = nullptr;
    bool material_resolved_ = false;
};

void register_skinned_mesh_renderer();

}  // namespace engine
