#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct ScreenshotRequest {
    uint64_t frame = 0;
    std::string path;
};

// Reads "FRAME:FILE.png" (FRAME a frame number, the file a .png path); nullopt with `error` set
// when it is malformed.
std::optional<ScreenshotRequest> parse_screenshot_arg(std::string_view arg, std::string* error = nullptr);

}  // namespace engine
