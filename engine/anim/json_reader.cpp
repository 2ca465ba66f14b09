/*
 * Turns JSON text into checked values and reports a bad one as a FormatError with the file and the
 * path to it. Callers hold a Scope for each step they take into the document, and fail joins the
 * steps alive at that moment. The typed readers check the JSON kind before converting, so a wrong
 * type ends in that error and not in a conversion.
 */
#include "engine/anim/json_reader.hpp"

#include <cmath>
#include <limits>

#include "engine/anim/format_error.hpp"
#include "engine/core/json_text.hpp"

namespace engine::anim::detail {

Json JsonReader::parse(std::string_view text) {
    // A syntax error is reported at the current path, which the message shows as "/" when no step
    // has been taken yet.
    try {
        return parse_json_text(text);
    } catch (const JsonTextError& e) {
        fail(e.what());
    }
}

std::string JsonReader::path() const {
    std::string p;
    for (const auto& step : path_) p += "/" + step;
    return p;
}

void JsonReader::fail(std::string_view reason) const {
    throw FormatError(file_, path(), std::string(reason));
}

std::string JsonReader::kind(const Json& j) {
    return json_kind_name(j);
}

// Refusing unlisted keys catches misspelt optional members, which would otherwise be read as
// absent. The step pushed for the bad key makes the path point at it.
void JsonReader::expect_object(const Json& j, std::initializer_list<std::string_view> allowed_keys) {
    if (!j.is_object()) fail(std::string("expected a record, got ") + kind(j));
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (std::string_view k : allowed_keys) known = known || k == key;
        if (!known) {
            auto s = at(key);
            fail("unknown key");
        }
    }
}

const Json& JsonReader::array(const Json& j) {
    if (!j.is_array()) fail(std::string("expected a list, got ") + kind(j));
    return j;
}

// With "name" already pushed, a missing member gives /bones/0/name and not /bones/0/name/name. The
// result refers into obj, so obj must outlive it.
const Json& JsonReader::member(const Json& obj, std::string_view key) {
    const Json* m = find(obj, key);
    if (m) return *m;
    // The path names where the value belongs, whether or not the caller already stepped into it.
    if (!path_.empty() && path_.back() == key) fail("missing \"" + std::string(key) + "\"");
    auto s = at(key);
    fail("missing \"" + std::string(key) + "\"");
}

const Json* JsonReader::find(const Json& obj, std::string_view key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

float JsonReader::number(const Json& j) {
    if (!j.is_number()) fail(std::string("expected number, got ") + kind(j));
    const double v = j.get<double>();
    // The test is done in double: 1e39 is finite there but exceeds the float range, so it fails
    // before the cast.
    if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max()) fail("number out of range");
    return static_cast<float>(v);
}

// A number stored as floating point is refused even when whole, so 3.0 fails. 2147483648 is an
// integer but one above the int range, and fails too.
int JsonReader::integer(const Json& j) {
    if (!j.is_number_integer()) fail(std::string("expected int, got ") + kind(j));
    const auto v = j.get<long long>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) fail("int out of range");
    return static_cast<int>(v);
}

bool JsonReader::boolean(const Json& j) {
    if (!j.is_boolean()) fail(std::string("expected bool, got ") + kind(j));
    return j.get<bool>();
}

std::string JsonReader::string(const Json& j) {
    if (!j.is_string()) fail(std::string("expected string, got ") + kind(j));
    return j.get<std::string>();
}

Vec3 JsonReader::vec3(const Json& j) {
    if (!j.is_array() || j.size() != 3) fail("expected [x, y, z]");
    Vec3 v;
    for (size_t i = 0; i < 3; ++i) {
        auto s = at(i);
        v[static_cast<int>(i)] = number(j[i]);
    }
    return v;
}

Quat JsonReader::rotation(const Json& j) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        fail("expected Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
    float c[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < j.size(); ++i) {
        auto s = at(i);
        c[i] = number(j[i]);
    }
    if (j.size() == 3) return euler_degrees_to_quat(Vec3(c[0], c[1], c[2]));
    // The file puts w last, while the constructor takes it first.
    const Quat q(c[3], c[0], c[1], c[2]);
    const float len = glm::length(q);
    // A length near zero gives no usable direction to divide out. Other lengths are normalized, so
    // [0, 0, 0, 2] becomes the identity.
    if (len < 1e-6f) fail("quaternion of zero length");
    return q / len;
}

// The fallback covers an absent key alone; a present null or wrong type fails.
float JsonReader::number_or(const Json& obj, std::string_view key, float fallback) {
    const Json* m = find(obj, key);
    if (!m) return fallback;
    auto s = at(key);
    return number(*m);
}

bool JsonReader::boolean_or(const Json& obj, std::string_view key, bool fallback) {
    const Json* m = find(obj, key);
    if (!m) return fallback;
    auto s = at(key);
    return boolean(*m);
}

std::string JsonReader::string_or(const Json& obj, std::string_view key, std::string fallback) {
    const Json* m = find(obj, key);
    if (!m) return fallback;
    auto s = at(key);
    return string(*m);
}

void JsonReader::expect_format(const Json& root, std::string_view format) {
    if (!root.is_object()) fail(std::string("expected a record, got ") + kind(root));
    const Json& f = member(root, "format");
    auto s = at("format");
    if (string(f) != format)
        fail("expected \"" + std::string(format) + "\", got \"" + f.get<std::string>() + "\"");
}

}  // namespace engine::anim::detail
