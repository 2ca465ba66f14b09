#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// Deepest nesting of lists and records a file from outside may have. Our readers walk the tree
// recursively, so an unbounded depth would be a stack overflow.
inline constexpr int json_max_depth = 200;

// Malformed JSON text: bad syntax, a number too large for a double, or nesting past
// json_max_depth. what() is the reason alone; callers add the file it came from.
class JsonTextError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The one way game and engine code parse JSON from files, bundles and downloads: every failure of
// the library comes back as a JsonTextError, never as one of its own exceptions.
nlohmann::json parse_json_text(std::string_view text, int max_depth = json_max_depth);

// How error messages name a value's kind, the same for every file format: "null", "bool", "int",
// "float", "string", "list" or "record".
std::string json_kind_name(const nlohmann::json& j);

// The same, with the reason in `error` instead of an exception.
std::optional<nlohmann::json> try_parse_json_text(std::string_view text, std::string& error,
                                                  int max_depth = json_max_depth);

}  // namespace engine
