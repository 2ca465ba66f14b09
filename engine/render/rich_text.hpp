#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

// "yellow", "#ff0", "#ffcc00", "#ffcc0080" (RGBA); nullopt for anything else.
std::optional<Vec4> parse_color(std::string_view text);

struct StyledChar {
    uint32_t codepoint = 0;
    Vec4 color{1.0f};
    float size = 14.0f;
    bool bold = false;
    bool italic = false;
};

// Decodes UTF-8 text into characters with their style. With `rich`, <color=...>, <size=N>, <b>
// and <i> (and their closing tags) change the style of what they enclose; a tag that is not
// well formed, or closes nothing, shows as literal text. Tags left open run to the end.
// Invalid UTF-8 becomes U+FFFD. `out` is cleared first.
void parse_rich_text(std::string_view text, Vec4 base_color, float base_size, bool rich,
                     std::vector<StyledChar>& out);

// The text without its markup, as a reader sees it.
std::string strip_rich_text(std::string_view text);

}  // namespace engine
