/*
 * Breaks styled characters into lines and places a quad for each visible glyph. layout measures
 * every character into advances_, splits the text into lines_, sums those into the block's metrics
 * and only then positions quads, since alignment needs the finished sizes. A null `out` measures
 * without placing. Both scratch vectors are refilled on each call, so two threads must not share
 * one TextLayout.
 */
#include "engine/render/text_layout.hpp"

#include <algorithm>

namespace engine {
namespace {

bool is_space(uint32_t cp) {
    return cp == ' ' || cp == '\t' || cp == 0xa0;
}

}  // namespace

TextBlockMetrics TextLayout::layout(Font& font, const std::vector<StyledChar>& chars, const UiRect& rect,
                                    TextAlign align, bool wrap, float line_spacing, float base_size,
                                    std::vector<GlyphQuad>* out) {
    lines_.clear();
    advances_.resize(chars.size());
    for (size_t i = 0; i < chars.size(); ++i) {
        const uint32_t cp = chars[i].codepoint;
        advances_[i] = cp == '\n' ? 0.0f : font.atlas(chars[i].size).glyph(cp).advance;
    }
    const FontAtlas& base = font.atlas(base_size);
    // 0 means no wrapping, so a rectangle of zero or negative width leaves lines unbroken.
    const float limit = wrap ? std::max(rect.w, 0.0f) : 0.0f;

    auto close_line = [&](size_t begin, size_t end) {
        Line line{begin, end, 0.0f, 0.0f, 0.0f};
        // Trailing spaces neither count toward the width nor push the alignment.
        size_t last = end;
        while (last > begin && is_space(chars[last - 1].codepoint)) --last;
        for (size_t i = begin; i < last; ++i) line.width += advances_[i];
        float ascent = 0, height = 0;
        for (size_t i = begin; i < end; ++i) {
            const FontAtlas& a = font.atlas(chars[i].size);
            ascent = std::max(ascent, a.ascent);
            height = std::max(height, a.line_height());
        }
        // An empty line, as between two newlines, takes its height from base_size so that it still
        // fills a row.
        if (begin == end || height == 0) {
            ascent = base.ascent;
            height = base.line_height();
        }
        line.ascent = ascent;
        line.height = height * line_spacing;
        lines_.push_back(line);
    };

    size_t begin = 0;
    float width = 0;
    size_t last_space = SIZE_MAX;  // index of the last breakable space on the current line
    for (size_t i = 0; i < chars.size(); ++i) {
        const uint32_t cp = chars[i].codepoint;
        if (cp == '\n') {
            close_line(begin, i);
            begin = i + 1;
            width = 0;
            last_space = SIZE_MAX;
            continue;
        }
        // Spaces never force a break and may hang past the edge; i > begin keeps a character wider
        // than the limit from leaving an empty line before it.
        if (limit > 0 && !is_space(cp) && width + advances_[i] > limit && i > begin) {
            if (last_space != SIZE_MAX) {
                // Break after the last space; the rest of the word moves down.
                close_line(begin, last_space + 1);
                begin = last_space + 1;
                width = 0;
                // Recounts the part of the word already passed: with advances of 10 and a limit of
                // 55, "ab cde" breaks at e, and c and d carry over 20.
                for (size_t k = begin; k < i; ++k) width += advances_[k];
            } else {
                close_line(begin, i);
                begin = i;
                width = 0;
            }
            last_space = SIZE_MAX;
        }
        if (is_space(cp)) last_space = i;
        width += advances_[i];
    }
    // Runs even when nothing is left, so empty text still measures one line.
    close_line(begin, chars.size());

    TextBlockMetrics m;
    m.lines = int(lines_.size());
    for (const Line& l : lines_) {
        m.width = std::max(m.width, l.width);
        m.height += l.height;
    }
    if (!out) return m;

    // Relies on the value being row * 3 + column: 5 gives column 2 and row 1, lines flush right in
    // a vertically centred block.
    const int column = int(align) % 3, row = int(align) / 3;
    float y = rect.y;
    if (row == 1) y = rect.y + (rect.h - m.height) * 0.5f;
    if (row == 2) y = rect.y + rect.h - m.height;
    for (const Line& l : lines_) {
        float x = rect.x;
        if (column == 1) x = rect.x + (rect.w - l.width) * 0.5f;
        if (column == 2) x = rect.x + rect.w - l.width;
        const float baseline = y + l.ascent;
        for (size_t i = l.begin; i < l.end; ++i) {
            const StyledChar& c = chars[i];
            const FontAtlas& a = font.atlas(c.size);
            const GlyphInfo& g = a.glyph(c.codepoint);
            // Spaces and glyphs without area add no quad but still move x by their advance.
            if (g.x1 > g.x0 && g.y1 > g.y0 && !is_space(c.codepoint)) {
                GlyphQuad q;
                q.rect = {x + g.x0, baseline + g.y0, g.x1 - g.x0, g.y1 - g.y0};
                q.uv = {g.u0, g.v0, g.u1 - g.u0, g.v1 - g.v0};
                q.color = c.color;
                q.atlas_size = a.pixel_size;
                q.bold = c.bold;
                q.italic = c.italic;
                out->push_back(q);
            }
            x += advances_[i];
        }
        y += l.height;
    }
    return m;
}

}  // namespace engine
