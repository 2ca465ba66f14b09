/*
 * Checks the text side of the menu's outgoing links: how a value is percent-encoded, how it lands
 * in the id query of a store page address, and which addresses count as openable. The page tests
 * build on the encoding one, since their expected addresses carry the same escapes.
 */
#include "game/menu/store_links.hpp"

#include <gtest/gtest.h>

#include "app/url_opener.hpp"

namespace {

TEST(UrlEncode, KeepsUnreservedCharactersAndEncodesTheRestByByte) {
    // The encoding works on bytes: an accented e is the two bytes C3 A9, so it gives two escapes.
    const struct {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"com.herocity.game", "com.herocity.game"},
        {"Hero City Team", "Hero%20City%20Team"},
        {"a&b=c/d?e#f", "a%26b%3Dc%2Fd%3Fe%23f"},
        {"A-z_0.9~", "A-z_0.9~"},
        {"caf\xC3\xA9", "caf%C3%A9"},
        {"100%", "100%25"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(game::url_encode(c.text), c.encoded) << c.text;
}

TEST(StorePages, PathAndIdQueryOnTheGivenHost) {
    EXPECT_EQ(game::developer_page_url("store.herocity.example", "Hero City Team"),
              "https://store.herocity.example/store/apps/developer?id=Hero%20City%20Team");
    EXPECT_EQ(game::app_page_url("store.herocity.example", "com.herocity.game"),
              "https://store.herocity.example/store/apps/details?id=com.herocity.game");
    // A value cannot add query keys of its own.
    EXPECT_EQ(game::app_page_url("h.example", "x&id=y"),
              "https://h.example/store/apps/details?id=x%26id%3Dy");
}

// Only plain web addresses reach the system's opener.
TEST(OpenableUrl, OnlyHttpAndHttpsWithoutControlCharacters) {
    // The scheme has to begin at the first character, so a leading space is enough to refuse an
    // address. Delete (0x7F) counts as a control character just as the newline does.
    const struct {
        const char* url;
        bool openable;
    } cases[] = {
        {"https://store.herocity.example/store/apps/details?id=a", true},
        {"http://example.org/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/", false},
        {"", false},
        {"https://example.org/\nsecond line", false},
        {"https://example.org/\x7F", false},
        {" https://example.org/", false},
    };
    for (const auto& c : cases) EXPECT_EQ(app::openable_url(c.url), c.openable) << c.url;
}

}  // namespace
