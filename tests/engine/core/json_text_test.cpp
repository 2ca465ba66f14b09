/*
 * Feeds broken, overflowing and overly deep JSON text to the parser and checks that each failure
 * comes back as an empty result with a readable reason, while nesting of exactly json_max_depth
 * still parses.
 */
#include "engine/core/json_text.hpp"

#include <gtest/gtest.h>

using engine::json_max_depth;
using engine::parse_json_text;
using engine::try_parse_json_text;

namespace {

// Gives depth opening brackets and as many closing ones, so nested(2) is [[]]: well-formed text
// that can fail only for its depth.
std::string nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JsonText, EveryLibraryFailureIsOneErrorWithItsReason) {
    struct Case {
        std::string text;
        const char* reason;
    } cases[] = {
        {"{\"a\": ", "not valid JSON: parse error"},
        {"[1e400]", "not valid JSON: number overflow"},
        {"{\"a\": -1e999}", "not valid JSON: number overflow"},
        {nested(json_max_depth + 1), "nested more than"},
        {"{\"a\": " + nested(5000) + "}", "nested more than"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(try_parse_json_text(c.text, error).has_value()) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The library's own exception prefix must not leak into the reason.
        EXPECT_EQ(error.find("[json.exception"), std::string::npos) << error;
    }
}

TEST(JsonText, NestingUpToTheLimitReads) {
    const auto j = parse_json_text(nested(json_max_depth));
    EXPECT_TRUE(j.is_array());
    EXPECT_EQ(parse_json_text(R"({"x": [1, 2.5, "s"]})")["x"][1].get<double>(), 2.5);
}

}  // namespace
