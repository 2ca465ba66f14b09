/*
 * Holds the conventional humanoid skeleton as one table and answers name and parent lookups from
 * it. A bone's enumerator value is its table row, so the enum and the table must keep the same
 * order. HumanoidMap stores object names by the same index and searches them to get from an object
 * back to its bone.
 */
#include "engine/anim/humanoid.hpp"

namespace engine::anim {
namespace {

struct BoneInfo {
    std::string_view name;
    std::string_view id;
    int parent;
};

// Parents are row numbers: LeftHand has 6, the LeftLowerArm row. Inserting a row shifts the
// numbers after it.
constexpr std::array<BoneInfo, human_bone_count> bones = {{
    {"Hips", "hips", -1},
    {"Spine", "spine", 0},
    {"Chest", "chest", 1},
    {"Neck", "neck", 2},
    {"Head", "head", 3},
    {"LeftUpperArm", "left_upper_arm", 2},
    {"LeftLowerArm", "left_lower_arm", 5},
    {"LeftHand", "left_hand", 6},
    {"RightUpperArm", "right_upper_arm", 2},
    {"RightLowerArm", "right_lower_arm", 8},
    {"RightHand", "right_hand", 9},
    {"LeftUpperLeg", "left_upper_leg", 0},
    {"LeftLowerLeg", "left_lower_leg", 11},
    {"LeftFoot", "left_foot", 12},
    {"LeftToes", "left_toes", 13},
    {"RightUpperLeg", "right_upper_leg", 0},
    {"RightLowerLeg", "right_lower_leg", 15},
    {"RightFoot", "right_foot", 16},
    {"RightToes", "right_toes", 17},
}};

}  // namespace

std::string_view human_bone_name(HumanBone bone) {
    return bones[static_cast<size_t>(bone)].name;
}

std::optional<HumanBone> human_bone_from_name(std::string_view name) {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name || bones[i].id == name) return static_cast<HumanBone>(i);
    return std::nullopt;
}

std::optional<HumanBone> human_bone_parent(HumanBone bone) {
    const int p = bones[static_cast<size_t>(bone)].parent;
    if (p < 0) return std::nullopt;
    return static_cast<HumanBone>(p);
}

HumanoidMap HumanoidMap::conventional() {
    HumanoidMap m;
    for (size_t i = 0; i < bones.size(); ++i) m.names_[i] = std::string(bones[i].name);
    return m;
}

// An unmapped bone has an empty name and is skipped, so an empty object name finds nothing. If two
// bones share a name, the lower enumerator wins.
std::optional<HumanBone> HumanoidMap::bone_of(std::string_view object_name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (!names_[i].empty() && names_[i] == object_name) return static_cast<HumanBone>(i);
    return std::nullopt;
}

}  // namespace engine::anim
