// Replay files: any text must be read or refused with a message naming its line, and what was read
// must write back to a text that reads the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/replay/replay_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    app::ReplayFile file;
    std::string error;
    if (!app::parse_replay(text, file, error)) {
        if (error.rfind("line ", 0) != 0) __builtin_trap();
        return 0;
    }
    std::string again = app::format_replay_header(file);
    for (const app::ReplayFrame& f : file.frames) {
        app::append_frame_line(again, f.dt);
        for (const engine::FeedAction& a : f.actions) app::append_action_line(again, a);
    }
    again += app::format_replay_tail(file);
    app::ReplayFile back;
    if (!app::parse_replay(again, back, error)) __builtin_trap();
    if (back.frames.size() != file.frames.size() || back.prefs.size() != file.prefs.size() ||
        back.downloads.requests.size() != file.downloads.requests.size() || back.digest != file.digest)
        __builtin_trap();
    return 0;
}
