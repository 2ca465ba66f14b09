#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::anim {

// The bones every humanoid character has, whatever its rig calls them.
enum class HumanBone : std::uint8_t {
    hips,
    spine,
    chest,
    neck,
    head,
    left_upper_arm,
    left_lower_arm,
    left_hand,
    right_upper_arm,
    right_lower_arm,
    right_hand,
    left_upper_leg,
    left_lower_leg,
    left_foot,
    left_toes,
    right_upper_leg,
    right_lower_leg,
    right_foot,
    right_toes,
};

inline constexpr int human_bone_count = 19;

// The conventional name ("Hips", "LeftUpperArm", "RightToes"), also the default child object name.
std::string_view human_bone_name(HumanBone bone);
// Accepts the conventional name or the snake_case enumerator name ("left_upper_arm").
std::optional<HumanBone> human_bone_from_name(std::string_view name);
// The bone this one hangs from in the conventional skeleton; hips has none.
std::optional<HumanBone> human_bone_parent(HumanBone bone);

// Which child object of a character carries each humanoid bone.
class HumanoidMap {
  public:
    // Every bone mapped to an object of its conventional name.
    static HumanoidMap conventional();

    const std::string& object_name(HumanBone bone) const { return names_[static_cast<size_t>(bone)]; }
    void set_object_name(HumanBone bone, std::string name) {
        names_[static_cast<size_t>(bone)] = std::move(name);
    }
    // The bone an object name stands for, if any.
    std::optional<HumanBone> bone_of(std::string_view object_name) const;

  private:
    std::array<std::string, human_bone_count> names_;
};

}  // namespace engine::anim
