#pragma once
// Reading the module's JSON files with error messages that name the file and the JSON path.
// Internal: included only by the module's .cpp files.
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/math.hpp"

namespace engine::anim::detail {

using Json = nlohmann::json;

class JsonReader {
  public:
    explicit JsonReader(std::string file) : file_(std::move(file)) {}

    // Pushes one step of the JSON path for as long as it lives.
    class Scope {
      public:
        Scope(JsonReader& r, std::string step) : r_(r) { r_.path_.push_back(std::move(step)); }
        ~Scope() { r_.path_.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        JsonReader& r_;
    };
    Scope at(std::string_view key) { return Scope(*this, std::string(key)); }
    Scope at(size_t index) { return Scope(*this, std::to_string(index)); }

    Json parse(std::string_view text);
    std::string path() const;
    [[noreturn]] void fail(std::string_view reason) const;

    static std::string kind(const Json& j);

    void expect_object(const Json& j, std::initializer_list<std::string_view> allowed_keys);
    const Json& array(const Json& j);
    // A required member; fails naming the key when it is missing.
    const Json& member(const Json& obj, std::string_view key);
    static const Json* find(const Json& obj, std::string_view key);

    float number(const Json& j);
    int integer(const Json& j);
    bool boolean(const Json& j);
    std::string string(const Json& j);
    // [x, y, z]
    Vec3 vec3(const Json& j);
    // [x, y, z] Euler degrees or [x, y, z, w] quaternion.
    Quat rotation(const Json& j);

    float number_or(const Json& obj, std::string_view key, float fallback);
    bool boolean_or(const Json& obj, std::string_view key, bool fallback);
    std::string string_or(const Json& obj, std::string_view key, std::string fallback);

    // The "format" member every file starts with names what the file holds.
    void expect_format(const Json& root, std::string_view format);

    const std::string& file() const { return file_; }

  private:
    std::string file_;
    std::vector<std::string> path_;
};

}  // namespace engine::anim::detail
