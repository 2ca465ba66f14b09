/*
 * Tests line breaking, alignment, markup and glyph atlases. Expected values are computed from the
 * loaded font's own metrics, so they follow whichever default font is found. Most tests go through
 * lay(), which parses the text, lays it out and leaves the glyph quads in the fixture for
 * inspection. The final test needs no installed font and runs without the fixture.
 */
#include "engine/render/text_layout.hpp"

#include <gtest/gtest.h>

#include "engine/render/font.hpp"

namespace engine {
namespace {

class TextLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string path = find_default_font(HC_SOURCE_DIR "/content");
        // Skipping here also keeps the test body from running, which would otherwise use a null
        // font.
        if (path.empty()) GTEST_SKIP() << "no font installed (fonts-dejavu-core)";
        font = std::make_unique<Font>(path);
    }
    TextBlockMetrics lay(std::string_view text, UiRect rect, TextAlign align = TextAlign::upper_left,
                         bool wrap = true, float size = 20.0f) {
        parse_rich_text(text, Vec4(1.0f), size, true, chars);
        // Each call replaces the quads of the one before, so copy what you need before calling
        // lay() again.
        quads.clear();
        return layout.layout(*font, chars, rect, align, wrap, 1.0f, size, &quads);
    }
    float advance(char c, float size = 20.0f) { return font->atlas(size).glyph(uint32_t(c)).advance; }

    std::unique_ptr<Font> font;
    TextLayout layout;
    std::vector<StyledChar> chars;
    std::vector<GlyphQuad> quads;
};

TEST_F(TextLayoutTest, OneLineIsAsWideAsItsAdvances) {
    const TextBlockMetrics m = lay("Hi!", {0, 0, 500, 100});
    EXPECT_EQ(m.lines, 1);
    // The width must be the plain sum of the advances, with nothing added between or after the
    // glyphs.
    EXPECT_NEAR(m.width, advance('H') + advance('i') + advance('!'), 1e-3f);
    EXPECT_NEAR(m.height, font->atlas(20).line_height(), 1e-3f);
    EXPECT_EQ(quads.size(), 3u);
}

TEST_F(TextLayoutTest, WrapsAtSpacesSplitsLongWordsAndHonoursNewlines) {
    const float word = advance('a') * 4;
    // Room for one four-letter word per line.
    EXPECT_EQ(lay("aaaa aaaa aaaa", {0, 0, word + advance(' ') * 0.5f, 200}).lines, 3);
    // Three words and two spaces fit exactly; the extra pixel absorbs rounding.
    EXPECT_EQ(lay("aaaa aaaa aaaa", {0, 0, word * 3 + advance(' ') * 2 + 1, 200}).lines, 1);
    // Eight letters without a space cannot wrap between words, so the word itself is split after
    // the fourth letter.
    EXPECT_EQ(lay("aaaaaaaa", {0, 0, word + 0.5f, 200}).lines, 2);
    EXPECT_EQ(lay("aaaa aaaa", {0, 0, 10000, 200}, TextAlign::upper_left, false).lines, 1);
    // The empty line between the two newlines counts as a line.
    EXPECT_EQ(lay("a\n\nb", {0, 0, 10000, 200}).lines, 3);
    EXPECT_EQ(lay("aaaaaaaa", {0, 0, word + 0.5f, 200}, TextAlign::upper_left, false).lines, 1)
        << "no wrapping: the line runs past the edge";
}

TEST_F(TextLayoutTest, AlignsLinesAndTheBlock) {
    const UiRect box{100, 50, 300, 200};
    struct Case {
        TextAlign align;
        float left_gap_share;  // of the free width, left of the line
        float top_gap_share;   // of the free height, above the block
    };
    const Case cases[] = {
        {TextAlign::upper_left, 0, 0},          {TextAlign::upper_center, 0.5f, 0},
        {TextAlign::upper_right, 1, 0},         {TextAlign::middle_left, 0, 0.5f},
        {TextAlign::middle_center, 0.5f, 0.5f}, {TextAlign::lower_right, 1, 1},
    };
    for (const Case& c : cases) {
        const TextBlockMetrics m = lay("MM", box, c.align);
        ASSERT_EQ(quads.size(), 2u);
        const FontAtlas& a = font->atlas(20);
        const GlyphInfo& g = a.glyph('M');
        // A quad is offset from the pen by the glyph's x0 and y0; subtracting them recovers the
        // pen position and the baseline.
        const float pen_x = quads[0].rect.x - g.x0;
        const float baseline = quads[0].rect.y - g.y0;
        EXPECT_NEAR(pen_x, box.x + (box.w - m.width) * c.left_gap_share, 1e-3f) << int(c.align);
        // The baseline lies one ascent below the top of the line, so this compares the block's top
        // edge.
        EXPECT_NEAR(baseline - a.ascent, box.y + (box.h - m.height) * c.top_gap_share, 1e-3f) << int(c.align);
    }
}

TEST_F(TextLayoutTest, TrailingSpacesDoNotShiftCentredText) {
    lay("ab", {0, 0, 300, 40}, TextAlign::upper_center);
    const float x_plain = quads[0].rect.x;
    lay("ab   ", {0, 0, 300, 40}, TextAlign::upper_center);
    // Counting the three spaces in the line width would move the letters left by one and a half
    // spaces.
    EXPECT_NEAR(quads[0].rect.x, x_plain, 1e-3f);
}

TEST_F(TextLayoutTest, MarkupColoursAndSizesReachTheGlyphs) {
    const TextBlockMetrics m = lay("a<color=red><size=40>B</size></color>", {0, 0, 500, 100});
    // Tags produce no quads; only the two letters do.
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[1].atlas_size, 40);
    EXPECT_EQ(quads[1].color, Vec4(1, 0, 0, 1));
    EXPECT_EQ(quads[0].color, Vec4(1.0f));
    // The line grows to its tallest glyph.
    EXPECT_NEAR(m.height, font->atlas(40).line_height(), 1e-3f);
}

TEST_F(TextLayoutTest, EmptyTextStillHasOneLineOfHeight) {
    const TextBlockMetrics m = lay("", {0, 0, 100, 100});
    EXPECT_EQ(m.lines, 1);
    EXPECT_TRUE(quads.empty());
    // No character carries a size here, so the height has to come from the size passed to
    // layout().
    EXPECT_NEAR(m.height, font->atlas(20).line_height(), 1e-3f);
}

TEST_F(TextLayoutTest, AtlasesAreBakedOncePerSize) {
    // Compared as a difference, so atlases that already exist do not matter.
    const size_t before = font->atlas_count();
    const FontAtlas& a = font->atlas(33.2f);
    const FontAtlas& b = font->atlas(33.4f);
    // Equal addresses show that the second request reuses the first atlas, since 33.2 and 33.4
    // both round to 33.
    EXPECT_EQ(&a, &b) << "sizes round to whole pixels";
    EXPECT_EQ(font->atlas_count(), before + 1);
    EXPECT_EQ(a.pixel_size, 33);
    EXPECT_EQ(a.coverage.size(), size_t(a.width) * size_t(a.height));
    size_t covered = 0;
    for (uint8_t v : a.coverage) covered += v > 0;
    EXPECT_GT(covered, 1000u);
    // Requests above 200 pixels are clamped, which bounds the size of an atlas.
    EXPECT_EQ(font->atlas(1000).pixel_size, 200);
}

TEST_F(TextLayoutTest, MissingGlyphsFallBack) {
    const FontAtlas& a = font->atlas(20);
    const GlyphInfo& han = a.glyph(0x4e2d);
    const GlyphInfo& replacement = a.glyph(0xfffd);
    // Comparing addresses proves that a character without a glyph gets the very entry of U+FFFD,
    // not merely a similar one.
    EXPECT_EQ(&han, &replacement);
    EXPECT_GT(a.glyph(0xe9).advance, 0.0f);
}

TEST(Font, RejectsMissingAndBrokenFiles) {
    EXPECT_THROW(Font("/nonexistent/font.ttf"), std::runtime_error);
    // This file exists but is not a font, so it tests the parsing failure, while the line above
    // tests the missing file.
    EXPECT_THROW(Font(HC_TEST_DIR "/CMakeLists.txt"), std::runtime_error);
}

}  // namespace
}  // namespace engine
