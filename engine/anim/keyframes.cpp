/*
 * Reads keyframe arrays into parallel lists of times and values. Both readers take the time
 * through read_key_time, which compares it with the last time already stored, so out should arrive
 * empty. A key's time and value are appended together once the whole key has been read, which
 * keeps the two lists equal in length.
 */
#include "engine/anim/keyframes.hpp"

namespace engine::anim::detail {
namespace {

float read_key_time(JsonReader& r, const Json& key, float max_time, const std::vector<float>& earlier) {
    auto s = r.at(size_t{0});
    const float t = r.number(key[0]);
    if (t < 0.0f || t > max_time) r.fail("key time outside 0.." + std::to_string(max_time));
    // Equal times are refused too, so neighbouring keys never share a time.
    if (!earlier.empty() && t <= earlier.back()) r.fail("key times must rise");
    return t;
}

}  // namespace

void read_vec3_keys(JsonReader& r, const Json& j, float max_time, Vec3Channel& out) {
    r.array(j);
    if (j.empty()) r.fail("no keys");
    for (size_t i = 0; i < j.size(); ++i) {
        auto s = r.at(i);
        const Json& key = j[i];
        if (!key.is_array() || key.size() != 4) r.fail("expected [time, x, y, z]");
        const float t = read_key_time(r, key, max_time, out.times);
        Vec3 v;
        for (size_t c = 0; c < 3; ++c) {
            // Element 0 is the time, so component c sits at c + 1 in both the key and the error
            // path.
            auto sc = r.at(c + 1);
            v[static_cast<int>(c)] = r.number(key[c + 1]);
        }
        out.times.push_back(t);
        out.values.push_back(v);
    }
}

void read_rotation_keys(JsonReader& r, const Json& j, float max_time, QuatChannel& out) {
    r.array(j);
    if (j.empty()) r.fail("no keys");
    for (size_t i = 0; i < j.size(); ++i) {
        auto s = r.at(i);
        const Json& key = j[i];
        if (!key.is_array() || (key.size() != 4 && key.size() != 5))
            r.fail("expected [time, ex, ey, ez] (Euler degrees) or [time, x, y, z, w]");
        const float t = read_key_time(r, key, max_time, out.times);
        float c[4] = {0, 0, 0, 0};
        for (size_t k = 1; k < key.size(); ++k) {
            auto sc = r.at(k);
            c[k - 1] = r.number(key[k]);
        }
        Quat q;
        // The size counts the time: four elements mean three Euler angles, five mean a quaternion
        // with w last.
        if (key.size() == 4) {
            q = euler_degrees_to_quat(Vec3(c[0], c[1], c[2]));
        } else {
            q = Quat(c[3], c[0], c[1], c[2]);
            const float len = glm::length(q);
            if (len < 1e-6f) r.fail("quaternion of zero length");
            q = q / len;
        }
        out.times.push_back(t);
        out.values.push_back(q);
    }
}

}  // namespace engine::anim::detail
