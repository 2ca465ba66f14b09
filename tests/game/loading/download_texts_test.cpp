/*
 * Checks the two progress texts as pure functions, with no runtime or server, using values on both
 * sides of each place where the result jumps.
 */
#include <gtest/gtest.h>

#include "game/loading/AssetDownloader.hpp"

namespace {

TEST(DownloadTexts, PercentHasTwoDecimalsAndAnythingAbove88ShowsFull) {
    struct Case {
        float progress;
        const char* text;
    };
    // 0.8799 still reads 87.99%, while 0.881 already jumps to 100.00%.
    for (const Case& c :
         {Case{0.0f, "0.00%"}, Case{0.455f, "45.50%"}, Case{0.5f, "50.00%"}, Case{0.8799f, "87.99%"},
          Case{0.881f, "100.00%"}, Case{0.885f, "100.00%"}, Case{1.0f, "100.00%"}})
        EXPECT_EQ(game::download_percent_text(game::download_percent(c.progress)), c.text) << c.progress;
    EXPECT_FLOAT_EQ(game::download_percent(0.885f), 100.0f);
    EXPECT_FLOAT_EQ(game::download_percent(0.5f), 50.0f);
}

TEST(DownloadTexts, SizeIsWholeMegabytesOutOfAFixed35) {
    struct Case {
        std::uint64_t bytes;
        const char* text;
    };
    // A megabyte is 1,000,000 bytes and the count is rounded down, so 999,999 bytes read 0. The
    // total does not cap it: 52,000,000 bytes read "52/35 MB".
    for (const Case& c : {Case{0, "0/35 MB"}, Case{999'999, "0/35 MB"}, Case{1'000'000, "1/35 MB"},
                          Case{34'999'999, "34/35 MB"}, Case{52'000'000, "52/35 MB"}})
        EXPECT_EQ(game::download_size_text(c.bytes), c.text) << c.bytes;
}

}  // namespace
