/*
 * Checks that colour text becomes a Vec4, that markup becomes a list of styled characters, and
 * that markup can be stripped to its visible text. The parsing tests hand over a base colour, a
 * base size and a switch for markup, then read the result back through plain(). Tests that look at
 * the style of several characters assert the text first, since a list of another length would
 * shift or overrun the indexes.
 */
#include "engine/render/rich_text.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

void expect_color(const Vec4& got, const Vec4& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
    EXPECT_NEAR(got.w, want.w, 1e-3f) << what;
}

TEST(ParseColor, NamesAndHexForms) {
    struct Case {
        const char* text;
        Vec4 want;
    };
    // A short form doubles each digit: "#f80" reads as ff, 88, 00, so its green is 0x88 = 136,
    // while "#ff8000" has 0x80 = 128. Without alpha digits alpha is 1, and "Red" shows that case
    // does not matter.
    const Case cases[] = {
        {"yellow", {1, 1, 0, 1}},
        {"Red", {1, 0, 0, 1}},
        {"grey", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
        {"#ff8000", {1, 128 / 255.0f, 0, 1}},
        {"#FF800080", {1, 128 / 255.0f, 0, 128 / 255.0f}},
        {"#f80", {1, 136 / 255.0f, 0, 1}},
        {"#f808", {1, 136 / 255.0f, 0, 136 / 255.0f}},
    };
    for (const Case& c : cases) {
        const auto got = parse_color(c.text);
        ASSERT_TRUE(got.has_value()) << c.text;
        expect_color(*got, c.want, c.text);
    }
    // Five digits fit none of the 3, 4, 6 and 8 digit forms, and hex digits without a leading #
    // are not a colour.
    for (const char* bad : {"", "#", "#12345", "#gg0000", "chartreuse", "ff0000"})
        EXPECT_FALSE(parse_color(bad).has_value()) << bad;
}

// Gives one character per entry, with # for anything past ASCII, so the string's length and
// positions match the list's.
std::string plain(const std::vector<StyledChar>& chars) {
    std::string s;
    for (const StyledChar& c : chars) s.push_back(c.codepoint < 128 ? char(c.codepoint) : '#');
    return s;
}

const Vec4 white(1.0f), yellow(1, 1, 0, 1), red(1, 0, 0, 1);

TEST(RichText, ColourTagsColourWhatTheyEnclose) {
    std::vector<StyledChar> out;
    parse_rich_text("a<color=yellow>bc</color>d", white, 20, true, out);
    ASSERT_EQ(plain(out), "abcd");
    expect_color(out[0].color, white, "before");
    expect_color(out[1].color, yellow, "inside");
    expect_color(out[2].color, yellow, "inside");
    expect_color(out[3].color, white, "after");
}

TEST(RichText, NestedTagsRestoreTheOuterStyle) {
    std::vector<StyledChar> out;
    // The value may stand in quotes, and each closing tag ends the innermost open one only.
    parse_rich_text("<color=\"#ff0000\">a<color=yellow>b</color>c</color>d", white, 20, true, out);
    ASSERT_EQ(plain(out), "abcd");
    expect_color(out[0].color, red, "outer");
    expect_color(out[1].color, yellow, "inner");
    expect_color(out[2].color, red, "back to outer");
    expect_color(out[3].color, white, "outside");
}

TEST(RichText, SizeBoldAndItalic) {
    std::vector<StyledChar> out;
    parse_rich_text("<size=30>A</size><b>B<i>C</i></b>D", white, 14, true, out);
    ASSERT_EQ(plain(out), "ABCD");
    EXPECT_EQ(out[0].size, 30.0f);
    EXPECT_EQ(out[1].size, 14.0f);
    EXPECT_TRUE(out[1].bold);
    EXPECT_FALSE(out[1].italic);
    EXPECT_TRUE(out[2].bold && out[2].italic);
    EXPECT_FALSE(out[3].bold || out[3].italic);
}

TEST(RichText, MalformedOrUnmatchedTagsShowAsText) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"a</color>b", "a</color>b"},
        {"<color=nope>x</color>", "<color=nope>x</color>"},
        {"<colour=red>x", "<colour=red>x"},
        {"<size=big>x</size>", "<size=big>x</size>"},
        {"x < y", "x < y"},
        {"<b=1>x", "<b=1>x"},
        {"<color=red>open to the end", "open to the end"},
        {"<color>x", "<color>x"},
    };
    std::vector<StyledChar> out;
    for (const Case& c : cases) {
        // The list is reused without being cleared, so the parser has to replace what the last
        // case left in it.
        parse_rich_text(c.text, white, 14, true, out);
        EXPECT_EQ(plain(out), c.shown) << c.text;
    }
    parse_rich_text("<color=red>open to the end", white, 14, true, out);
    expect_color(out.back().color, red, "an unclosed tag runs to the end");
}

TEST(RichText, WithoutRichTextTagsAreLiteral) {
    std::vector<StyledChar> out;
    parse_rich_text("<color=yellow>x</color>", white, 14, false, out);
    EXPECT_EQ(plain(out), "<color=yellow>x</color>");
    // The literal "<color=yellow>" fills indexes 0 to 13, so 14 is the x itself.
    expect_color(out[14].color, white, "no markup applies");
}

TEST(RichText, DecodesUtf8AndReplacesBrokenSequences) {
    std::vector<StyledChar> out;
    // Sequences of two, three and four bytes; the first gives 0x03 << 6 | 0x29 = 0xe9.
    parse_rich_text("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", white, 14, true, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].codepoint, 0xe9u);
    EXPECT_EQ(out[1].codepoint, 0x20acu);
    EXPECT_EQ(out[2].codepoint, 0x1f600u);
    // In order: a byte that never starts a sequence, two sequences cut short, an overlong slash
    // and an encoded surrogate.
    for (const char* broken : {"\xff", "\xc3", "\xe2\x82", "\xc0\xaf", "\xed\xa0\x80"}) {
        parse_rich_text(broken, white, 14, true, out);
        ASSERT_FALSE(out.empty()) << "input of " << std::string(broken).size() << " bytes";
        EXPECT_EQ(out[0].codepoint, 0xfffdu);
    }
}

TEST(RichText, StrippingLeavesWhatTheReaderSees) {
    EXPECT_EQ(strip_rich_text("Score <color=yellow>12</color> / <b>40</b>"), "Score 12 / 40");
    EXPECT_EQ(strip_rich_text("caf\xc3\xa9 <i>x"), "caf\xc3\xa9 x");
    EXPECT_EQ(strip_rich_text("a </b> b"), "a </b> b");
}

}  // namespace
}  // namespace engine
