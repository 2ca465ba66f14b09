/*
 * Formats log lines, stores each with a flag in a parallel list, and passes it to the echo if one
 * is set.
 */
#include "engine/core/log.hpp"

namespace engine {

namespace {
const char* level_name(LogLevel l) {
    switch (l) {
        case LogLevel::debug:
            return "debug";
        case LogLevel::info:
            return "info";
        case LogLevel::warning:
            return "warning";
        case LogLevel::error:
            return "error";
    }
    return "?";
}
}  // namespace

void Log::write(LogLevel level, std::string_view text) {
    // Without a frame source the prefix shows frame 0.
    std::string line = "[" + std::to_string(frame_ ? frame_() : 0) + "] " + level_name(level) + ": ";
    line.append(text);
    lines_.push_back(line);
    aside_.push_back(false);
    if (echo_) echo_(line);
}

void Log::aside(LogLevel level, std::string_view text) {
    write(level, text);
    // write has just appended this line's flag as false, so the last entry is the one to change.
    aside_.back() = true;
}

std::size_t Log::count_containing(std::string_view text) const {
    std::size_t n = 0;
    for (const auto& l : lines_) {
        // Only the message counts, not the frame prefix.
        auto colon = l.find(": ");
        // The first ": " ends the prefix: "[12] info: door: open" is searched as "door: open".
        std::string_view msg =
            colon == std::string::npos ? std::string_view(l) : std::string_view(l).substr(colon + 2);
        if (msg.find(text) != std::string_view::npos) ++n;
    }
    return n;
}

}  // namespace engine
