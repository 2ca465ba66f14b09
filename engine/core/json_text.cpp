/*
 * Parses JSON text under a nesting limit and turns the library's parse exceptions into
 * JsonTextError. parse_json_text does the work, and try_parse_json_text wraps it for callers that
 * want a reason string instead of an exception. json_kind_name stands apart from the parsing and
 * only names a value's kind.
 */
#include "engine/core/json_text.hpp"

namespace engine {

namespace {

// nlohmann's messages start with "[json.exception.parse_error.101] "; the bracket is noise to a
// content author.
std::string reason_of(const nlohmann::json::exception& e) {
    std::string what = e.what();
    if (what.starts_with("[json.exception.")) {
        auto end = what.find("] ");
        if (end != std::string::npos) what = what.substr(end + 2);
    }
    return what;
}

}  // namespace

nlohmann::json parse_json_text(std::string_view text, int max_depth) {
    using json = nlohmann::json;
    // The callback sees every value with its depth; refusing from there stops the parse before a
    // deep tree exists.
    json::parser_callback_t limit = [&](int depth, json::parse_event_t event, json&) {
        // The outermost list or record starts at depth 0, so a max_depth of 2 admits [[1]] and
        // refuses [[[1]]].
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
            depth >= max_depth) {
            // Returning false would only discard the value and let the parse go on. This is not a
            // json::exception, so the catch below lets it through unchanged.
            throw JsonTextError("nested more than " + std::to_string(max_depth) + " levels deep");
        }
        return true;
    };
    try {
        return json::parse(text.begin(), text.end(), limit);
    } catch (const json::exception& e) {
        throw JsonTextError("not valid JSON: " + reason_of(e));
    }
}

std::string json_kind_name(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "bool";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "int";
        case nlohmann::json::value_t::number_float:
            return "float";
        case nlohmann::json::value_t::string:
            return "string";
        case nlohmann::json::value_t::array:
            return "list";
        case nlohmann::json::value_t::object:
            return "record";
        default:
            return "other";
    }
}

std::optional<nlohmann::json> try_parse_json_text(std::string_view text, std::string& error, int max_depth) {
    try {
        return parse_json_text(text, max_depth);
    } catch (const JsonTextError& e) {
        // error is written only on failure; after a success it keeps whatever it held.
        error = e.what();
        return std::nullopt;
    }
}

}  // namespace engine
