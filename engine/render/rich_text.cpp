/*
 * Turns marked-up UTF-8 text into a flat list of characters that each carry their own colour,
 * size, bold and italic. parse_rich_text walks the bytes once: at a '<' it asks parse_tag whether
 * a tag starts there, then either changes the current style or lets the character through
 * decode_utf8 as plain text. Colour values go through parse_color, which also serves callers
 * directly. strip_rich_text runs the same parse and encodes what remains back to UTF-8, so both
 * agree on what counts as markup.
 */
#include "engine/render/rich_text.hpp"

#include <array>
#include <charconv>

namespace engine {
namespace {

struct NamedColor {
    std::string_view name;
    uint32_t rgba;
};

// Packed as 0xRRGGBBAA, the order unpack reads. The length is spelled out, so adding a name means
// raising 22 as well.
constexpr std::array<NamedColor, 22> named_colors = {{
    {"aqua", 0x00ffffff},   {"black", 0x000000ff},     {"blue", 0x0000ffff},    {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},   {"darkblue", 0x0000a0ff},  {"fuchsia", 0xff00ffff}, {"green", 0x008000ff},
    {"grey", 0x808080ff},   {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},    {"magenta", 0xff00ffff},
    {"maroon", 0x800000ff}, {"navy", 0x000080ff},      {"olive", 0x808000ff},   {"orange", 0xffa500ff},
    {"purple", 0x800080ff}, {"red", 0xff0000ff},       {"silver", 0xc0c0c0ff},  {"teal", 0x008080ff},
    {"white", 0xffffffff},  {"yellow", 0xffff00ff},
}};

// Splits 0xRRGGBBAA into floats from 0 to 1: orange, 0xffa500ff, gives about (1, 0.647, 0, 1).
Vec4 unpack(uint32_t rgba) {
    return Vec4(float((rgba >> 24) & 0xff), float((rgba >> 16) & 0xff), float((rgba >> 8) & 0xff),
                float(rgba & 0xff)) /
           255.0f;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Folds ASCII letters only, whatever the locale; bytes of 0x80 and up must match exactly.
bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// Strips one pair of matching quotes. A lone or mismatched quote stays in the value, which then
// fails to parse as a colour or size.
std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// Decodes one UTF-8 sequence at text[i], advancing i.
uint32_t decode_utf8(std::string_view text, size_t& i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    int extra = 0;
    uint32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xe0) == 0xc0) {
        extra = 1;
        cp = b0 & 0x1f;
    } else if ((b0 & 0xf0) == 0xe0) {
        extra = 2;
        cp = b0 & 0x0f;
    } else if ((b0 & 0xf8) == 0xf0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        ++i;
        return 0xfffd;
    }
    // A sequence cut off by the end of the text uses up only its lead byte. With E2 82 as the last
    // two bytes, i + 2 equals the size, so E2 gives U+FFFD and the stray 82 gives another.
    if (i + size_t(extra) >= text.size()) {
        ++i;
        return 0xfffd;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(text[i + size_t(k)]);
        // Advancing by one keeps the byte that broke the sequence, which may be a plain letter or
        // the '<' of a tag.
        if ((b & 0xc0) != 0x80) {
            ++i;
            return 0xfffd;
        }
        cp = (cp << 6) | (b & 0x3f);
    }
    i += size_t(extra) + 1;
    // Overlong forms and surrogates are invalid.
    static constexpr uint32_t min_for_length[4] = {0, 0x80, 0x800, 0x10000};
    // i is already past the whole sequence, so the overlong C0 80 (value 0, minimum 0x80) becomes
    // one U+FFFD, not two.
    if (cp < min_for_length[extra] || (cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff) return 0xfffd;
    return cp;
}

enum class TagKind { color, size, bold, italic };

struct Tag {
    TagKind kind;
    bool closing;
    Vec4 color{1.0f};
    float size = 0;
};

// Parses "<...>" starting at text[i] == '<'; sets `length` to the tag's length when it is one.
std::optional<Tag> parse_tag(std::string_view text, size_t i, size_t& length) {
    const size_t close = text.find('>', i + 1);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view body = text.substr(i + 1, close - i - 1);
    // Set before the body is known to be a tag, so the caller may use it only when a Tag comes
    // back.
    length = close - i + 1;
    Tag tag{TagKind::bold, false};
    if (!body.empty() && body.front() == '/') {
        tag.closing = true;
        body.remove_prefix(1);
    }
    std::string_view name = body, value;
    const size_t eq = body.find('=');
    if (eq != std::string_view::npos) {
        name = body.substr(0, eq);
        value = unquote(body.substr(eq + 1));
    }
    if (iequals(name, "b")) {
        tag.kind = TagKind::bold;
    } else if (iequals(name, "i")) {
        tag.kind = TagKind::italic;
    } else if (iequals(name, "color")) {
        tag.kind = TagKind::color;
    } else if (iequals(name, "size")) {
        tag.kind = TagKind::size;
    } else {
        return std::nullopt;
    }
    const bool takes_value = tag.kind == TagKind::color || tag.kind == TagKind::size;
    if (tag.closing || !takes_value) {
        // Closing tags, b and i take no value, so </color=red> and <b=1> are refused and show as
        // text.
        if (eq != std::string_view::npos) return std::nullopt;
        return tag;
    }
    if (eq == std::string_view::npos) return std::nullopt;
    if (tag.kind == TagKind::color) {
        const auto c = parse_color(value);
        if (!c) return std::nullopt;
        tag.color = *c;
    } else {
        float s = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), s);
        // Anything left after the number refuses the tag: size=20px stops at the p and shows as
        // text, as do zero and negative sizes.
        if (ec != std::errc() || end != value.data() + value.size() || s <= 0) return std::nullopt;
        tag.size = s;
    }
    return tag;
}

}  // namespace

std::optional<Vec4> parse_color(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text.front() != '#') {
        for (const NamedColor& c : named_colors)
            if (iequals(c.name, text)) return unpack(c.rgba);
        return std::nullopt;
    }
    text.remove_prefix(1);
    // Checking every digit first means byte and nibble never meet the -1 that hex_digit returns
    // for other characters.
    for (char ch : text)
        if (hex_digit(ch) < 0) return std::nullopt;
    auto byte = [&](size_t at) { return uint32_t(hex_digit(text[at]) * 16 + hex_digit(text[at + 1])); };
    // Doubles a single digit, as d * 17 is d * 16 + d: 'c' is 12 and gives 204, or 0xcc, so #fc0
    // equals #ffcc00.
    auto nibble = [&](size_t at) { return uint32_t(hex_digit(text[at]) * 17); };
    switch (text.size()) {
        case 3:
            return unpack(nibble(0) << 24 | nibble(1) << 16 | nibble(2) << 8 | 0xff);
        case 4:
            return unpack(nibble(0) << 24 | nibble(1) << 16 | nibble(2) << 8 | nibble(3));
        case 6:
            return unpack(byte(0) << 24 | byte(2) << 16 | byte(4) << 8 | 0xff);
        case 8:
            return unpack(byte(0) << 24 | byte(2) << 16 | byte(4) << 8 | byte(6));
        default:
            return std::nullopt;
    }
}

void parse_rich_text(std::string_view text, Vec4 base_color, float base_size, bool rich,
                     std::vector<StyledChar>& out) {
    out.clear();
    // Small fixed stacks: deeper nesting than this keeps the innermost style it could hold.
    constexpr int depth = 16;
    std::array<Vec4, depth> colors{};
    std::array<float, depth> sizes{};
    // Slot 0 holds the base style and is never popped, since a closing tag needs a top above 0;
    // that leaves room for 15 open tags of each kind.
    int color_top = 0, size_top = 0, bold = 0, italic = 0;
    colors[0] = base_color;
    sizes[0] = base_size;
    size_t i = 0;
    while (i < text.size()) {
        if (rich && text[i] == '<') {
            size_t length = 0;
            if (const auto tag = parse_tag(text, i, length)) {
                bool used = true;
                switch (tag->kind) {
                    case TagKind::color:
                        if (tag->closing) {
                            used = color_top > 0;
                            if (used) --color_top;
                        } else if (color_top + 1 < depth) {
                            colors[size_t(++color_top)] = tag->color;
                        }
                        break;
                    case TagKind::size:
                        if (tag->closing) {
                            used = size_top > 0;
                            if (used) --size_top;
                        } else if (size_top + 1 < depth) {
                            sizes[size_t(++size_top)] = tag->size;
                        }
                        break;
                    case TagKind::bold:
                        if (tag->closing) {
                            used = bold > 0;
                            if (used) --bold;
                        } else {
                            // A count rather than a flag keeps y bold in <b><b>x</b>y</b>.
                            ++bold;
                        }
                        break;
                    case TagKind::italic:
                        if (tag->closing) {
                            used = italic > 0;
                            if (used) --italic;
                        } else {
                            ++italic;
                        }
                        break;
                }
                if (used) {
                    i += length;
                    continue;
                }
            }
        }
        // Reached by ordinary characters and by a '<' that began no usable tag. One character is
        // taken at a time, so a tag inside a broken one is still found: <x<b> shows <x and then
        // turns bold on.
        StyledChar c;
        c.codepoint = decode_utf8(text, i);
        c.color = colors[size_t(color_top)];
        c.size = sizes[size_t(size_top)];
        c.bold = bold > 0;
        c.italic = italic > 0;
        out.push_back(c);
    }
}

std::string strip_rich_text(std::string_view text) {
    std::vector<StyledChar> chars;
    // The colour and size are placeholders, since only code points are read below. decode_utf8 has
    // replaced invalid input by then, so the result is valid UTF-8 even when `text` is not.
    parse_rich_text(text, Vec4(1.0f), 1.0f, true, chars);
    std::string out;
    for (const StyledChar& c : chars) {
        const uint32_t cp = c.codepoint;
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xc0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3f)));
        } else if (cp < 0x10000) {
            // U+20AC becomes E2 82 AC: its top four bits are 2, the middle six 2 and the low six
            // 0x2c.
            out.push_back(char(0xe0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3f)));
            out.push_back(char(0x80 | (cp & 0x3f)));
        } else {
            out.push_back(char(0xf0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3f)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3f)));
            out.push_back(char(0x80 | (cp & 0x3f)));
        }
    }
    return out;
}

}  // namespace engine
