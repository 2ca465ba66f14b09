#include "engine/core/content.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Files are read byte for byte whatever their size; what is not a readable file inside the content
// folder reads as nothing.
TEST(DirectoryContent, ReadsFilesWholeAndNothingElse) {
    const fs::path root = fs::temp_directory_path() / ("hc-content-test-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "scenes" / "folder");
    std::string big(3 << 20, 'x');
    for (std::size_t i = 0; i < big.size(); i += 4093) big[i] = static_cast<char>(i % 251);
    const std::string binary("a\0b\r\nc\xff", 7);
    auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(root / name, std::ios::binary) << bytes;
    };
    write("scenes/big.json", big);
    write("scenes/binary.bin", binary);
    write("scenes/empty.json", "");
    const engine::DirectoryContent content(root);

    struct Case {
        const char* path;
        std::optional<std::string> expected;
    } cases[] = {
        {"scenes/big.json", big},
        {"scenes/binary.bin", binary},
        {"scenes/empty.json", std::string()},
        {"scenes/missing.json", std::nullopt},
        {"scenes/../scenes/empty.json", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = content.read(c.path);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.path;
        if (got) {
            EXPECT_TRUE(*got == *c.expected) << c.path << ": " << got->size() << " bytes";
        }
    }
    // A folder is no file: whatever it reads as, it is not a huge or made-up text.
    const auto folder = content.read("scenes/folder");
    EXPECT_TRUE(!folder || folder->empty());
    fs::remove_all(root);
}

}  // namespace
