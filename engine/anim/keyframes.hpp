#pragma once
// Reading keyframe arrays, shared by clips and timelines. Internal.
#include "engine/anim/clip.hpp"
#include "engine/anim/json_reader.hpp"

namespace engine::anim::detail {

// [[t, x, y, z], ...] with times rising, each within 0..max_time.
void read_vec3_keys(JsonReader& r, const Json& j, float max_time, Vec3Channel& out);
// [[t, ex, ey, ez], ...] Euler degrees or [[t, x, y, z, w], ...] quaternions.
void read_rotation_keys(JsonReader& r, const Json& j, float max_time, QuatChannel& out);

}  // namespace engine::anim::detail
