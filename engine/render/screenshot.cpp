/*
 * Parses a FRAME:FILE.png argument, checking the frame number before the extension. Failures go
 * through `fail`, which fills `error` when one is given and returns nullopt.
 */
#include "engine/render/screenshot.hpp"

#include <charconv>

namespace engine {

std::optional<ScreenshotRequest> parse_screenshot_arg(std::string_view arg, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<ScreenshotRequest> {
        if (error) *error = std::string("--screenshot ") + std::string(arg) + ": " + why;
        return std::nullopt;
    };
    // Splits at the first colon, so the path may hold others: 5:C:/a.png gives frame 5 and
    // C:/a.png.
    const size_t colon = arg.find(':');
    if (colon == std::string_view::npos) return fail("expected FRAME:FILE.png");
    const std::string_view frame = arg.substr(0, colon), path = arg.substr(colon + 1);
    ScreenshotRequest r;
    const auto [end, ec] = std::from_chars(frame.data(), frame.data() + frame.size(), r.frame);
    if (frame.empty() || ec != std::errc() || end != frame.data() + frame.size())
        return fail("the frame is not a whole number");
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    // The extension matches in either case; requiring more than four characters refuses a bare
    // .png without a name.
    const bool png = path.size() > 4 && path[path.size() - 4] == '.' && lower(path[path.size() - 3]) == 'p' &&
                     lower(path[path.size() - 2]) == 'n' && lower(path[path.size() - 1]) == 'g';
    if (!png) return fail("the file must be a .png");
    r.path = std::string(path);
    return r;
}

}  // namespace engine
