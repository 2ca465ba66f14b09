#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/humanoid.hpp"
#include "engine/anim/math.hpp"

namespace engine::anim {

enum class LimbShape : std::uint8_t { none, box, capsule };

// One bone of a rig template: where it sits under its parent at rest, and the limb it carries.
struct RigBone {
    std::string name;
    int parent = -1;  // index of an earlier bone, -1 for the root
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    LimbShape shape = LimbShape::none;
    // Box: full extents. Capsule: x is the radius, y the length along the bone's local y axis.
    Vec3 size{0.0f};
    Vec3 limb_offset{0.0f};  // limb centre in the bone's space
    std::optional<HumanBone> human;
};

// A procedural character body: bones with parents, rest offsets and limb shapes.
class Rig {
  public:
    // Throws FormatError naming `file`, the JSON path and the reason.
    static Rig parse(std::string_view json_text, std::string file);

    const std::vector<RigBone>& bones() const { return bones_; }
    int find(std::string_view bone_name) const;
    // Each humanoid bone to the name of the rig bone that plays it; unmapped bones stay empty.
    HumanoidMap humanoid_map() const;

  private:
    std::vector<RigBone> bones_;
};

}  // namespace engine::anim
