/*
 * Checks text that arrives in UTF-16 units and is shown in a UTF-8 label. The converters are
 * tested alone first; the typed_text tests then rely on their rule that a high surrogate at the
 * end produces nothing yet, which keeps half characters off the label.
 */
#include "game/missions/typed_text.hpp"

#include <gtest/gtest.h>

#include "engine/ui/ui.hpp"

namespace {

using game::utf16_to_utf8;
using game::utf8_to_utf16;

TEST(Utf, ConvertsBothWays) {
    struct Case {
        const char* utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"\xC3\xA9", u"\u00E9"},                // two bytes
        {"\xE2\x82\xAC", u"\u20AC"},            // three bytes
        {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},  // four bytes, a surrogate pair
        {"a\xF0\x9F\x98\x80z", u"a\xD83D\xDE00z"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8_to_utf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(utf16_to_utf8(c.utf16), c.utf8) << c.utf8;
    }
}

TEST(Utf, MalformedInputBecomesReplacementCharacters) {
    EXPECT_EQ(utf8_to_utf16("a\xFFz"), u"a\uFFFDz");
    EXPECT_EQ(utf8_to_utf16("\xC3"), u"\uFFFD");                      // cut short at the end
    // Each rejected byte gives its own replacement. Decoded leniently, C0 AF would pass for a
    // plain slash.
    EXPECT_EQ(utf8_to_utf16("\xC0\xAF"), u"\uFFFD\uFFFD");            // overlong form
    EXPECT_EQ(utf8_to_utf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // an encoded surrogate
    // A lone low surrogate, and a high one followed by something else, cannot be shown.
    EXPECT_EQ(utf16_to_utf8(u"\xDE00x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(utf16_to_utf8(u"\xD83Dx"), "\xEF\xBF\xBDx");
}

TEST(Utf, HighSurrogateAtTheEndWaitsForItsPair) {
    // At the end of the input an unpaired high surrogate may only be unfinished, so it is held
    // back and not replaced.
    EXPECT_EQ(utf16_to_utf8(u"a\xD83D"), "a");
    EXPECT_EQ(utf16_to_utf8(u"\xD83D"), "");
}

TEST(TypedText, ShowsTheCompletePrefixAsUnitsArrive) {
    engine::text_label label;
    label.text = "stale";
    game::typed_text typed;
    typed.clear(&label);
    EXPECT_EQ(label.text, "");
    const std::u16string line = u"\u00E9\xD83D\xDE00z";
    // The second entry repeats the first because half a pair has arrived by then; the next unit
    // completes it.
    const char* shown[] = {"\xC3\xA9", "\xC3\xA9", "\xC3\xA9\xF0\x9F\x98\x80", "\xC3\xA9\xF0\x9F\x98\x80z"};
    for (std::size_t i = 0; i < line.size(); ++i) {
        typed.append(&label, std::u16string_view(&line[i], 1));
        EXPECT_EQ(label.text, shown[i]) << "after unit " << i;
    }
}

TEST(TypedText, GoesOnFromWhatTheLabelShowsAfterAnotherWriter) {
    engine::text_label label;
    game::typed_text typed;
    typed.clear(&label);
    typed.append(&label, u"ab");
    // Typing must continue from the label's present text: going on from a remembered "ab" would
    // wipe out the other writer's change.
    label.set_text("\xC3\xA9!");
    typed.append(&label, u"c");
    EXPECT_EQ(label.text, "\xC3\xA9!c");
    // A pending half pair is kept while nobody else writes.
    typed.append(&label, u"\xD83D");
    // The label cannot show the pending half, so it must be remembered elsewhere until its partner
    // comes.
    EXPECT_EQ(label.text, "\xC3\xA9!c");
    typed.append(&label, u"\xDE00");
    EXPECT_EQ(label.text, "\xC3\xA9!c\xF0\x9F\x98\x80");
}

TEST(TypedText, MissingLabelIsSkipped) {
    game::typed_text typed;
    typed.clear(nullptr);
    typed.append(nullptr, u"a");
    engine::text_label label;
    // The "a" sent to no label is dropped: the result is "b", not "ab".
    typed.append(&label, u"b");
    EXPECT_EQ(label.text, "b");
}

}  // namespace
