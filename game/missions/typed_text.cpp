/*
 * Converts text between UTF-8 and UTF-16 and uses both directions to extend a label's text a few
 * code units at a time. append() keeps the raw units in units_ and the UTF-8 it last wrote in
 * shown_; when the label's text differs from shown_, the units are rebuilt from the label first.
 * The whole of units_ is encoded again on each append, so a surrogate pair split over two calls
 * comes out whole after the second.
 */
#include "game/missions/typed_text.hpp"

#include "engine/ui/ui.hpp"

namespace game {

namespace {

constexpr char32_t replacement = 0xFFFD;

bool is_high_surrogate(char32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool is_low_surrogate(char32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

void put_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void put_utf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // The 20 bits left after the subtraction are split ten and ten: U+1F600 gives 0xF600, so
        // the units are 0xD83D and 0xDE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

// Decodes one code point at text[i], advancing i; malformed input yields U+FFFD and skips one byte.
char32_t next_code_point(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int length = 0;
    char32_t c = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0)
        length = 2, c = b0 & 0x1F, min = 0x80;
    else if ((b0 & 0xF0) == 0xE0)
        length = 3, c = b0 & 0x0F, min = 0x800;
    else if ((b0 & 0xF8) == 0xF0)
        length = 4, c = b0 & 0x07, min = 0x10000;
    // A stray continuation byte such as 0x80 matches no lead pattern and leaves length at 0. The
    // size test must come before the loop below, which reads length - 1 further bytes.
    if (length == 0 || i + length > text.size()) {
        ++i;
        return replacement;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the byte that broke the sequence is decoded
            // afresh: E2 41 42 gives U+FFFD, then A and B.
            ++i;
            return replacement;
        }
        c = (c << 6) | (b & 0x3F);
    }
    // min rejects overlong forms: C0 80 decodes to 0, which is below 0x80.
    if (c < min || c > 0x10FFFF || is_high_surrogate(c) || is_low_surrogate(c)) {
        ++i;
        return replacement;
    }
    i += length;
    return c;
}

}  // namespace

std::u16string utf8_to_utf16(std::string_view text) {
    std::u16string out;
    // The byte count is an upper bound: one to three bytes give one unit, four bytes give two.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) put_utf16(out, next_code_point(text, i));
    return out;
}

std::string utf16_to_utf8(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t u = units[i];
        if (is_high_surrogate(u)) {
            // append() still holds this unit in units_, so the next call can complete the pair.
            if (i + 1 == units.size()) break;
            const char32_t low = units[i + 1];
            if (is_low_surrogate(low)) {
                put_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++i;
            } else {
                put_utf8(out, replacement);
            }
        } else if (is_low_surrogate(u)) {
            put_utf8(out, replacement);
        } else {
            put_utf8(out, u);
        }
    }
    return out;
}

void typed_text::clear(engine::text_label* label) {
    units_.clear();
    shown_.clear();
    if (label) label->set_text({});
}

void typed_text::append(engine::text_label* label, std::u16string_view units) {
    if (!label) return;
    // Rebuilding only on a difference matters: a waiting high surrogate is in units_ but not in
    // the label, and reading the label back would lose it.
    if (label->text != shown_) units_ = utf8_to_utf16(label->text);
    units_ += units;
    shown_ = utf16_to_utf8(units_);
    label->set_text(shown_);
}

}  // namespace game
