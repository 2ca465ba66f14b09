#pragma once
// `--replay FILE` and `--verify FILE`: a recorded run played again from its file alone. The world
// starts as the recording's did (seed, preferences, first scene, quality, the advert's close button
// in a window), each frame gets the recorded time step and input through the input feed, and
// downloads are answered from the recorded results.
#include <filesystem>
#include <iosfwd>
#include <string>

namespace app {

struct ReplayRunOptions {
    std::filesystem::path content_dir;  // empty: the game's own
    bool window = false;                // play it in a window (else headless)
    bool verify = false;                // compare the log's digest with the recorded one
    bool echo_log = false;
};

// Exit code: 0 played (and, verifying, the same run), 1 the run differs from the recording or the
// content is not the one it was recorded with, 2 the file cannot be read as a replay.
int run_replay(const std::filesystem::path& file, const ReplayRunOptions& options, std::ostream& out,
               std::ostream& err);

}  // namespace app
