#pragma once
// A replay file: everything a run took from outside, so the run can be played again frame for
// frame. Text, one record a line (see docs/ARCHITECTURE.md, "Replays"):
//
//   herocity-replay 1                  the format and its version
//   seed N / source window|headless / quality N / cheats 0|1 / scene NAME 0|1 / screen W H
//   pref-int KEY N / pref-float KEY X / pref-string KEY TEXT     the store as the run began
//   f DT                               a frame and its time step, then its input actions:
//   d TYPE KEY REPEAT MOUSE X Y DX DY FINGER PAD PADBUTTON PADAXIS VALUE     a device event
//   e | pd P X Y | pm P X Y | pu P X Y | b NAME 0|1 | s NAME X Y | r           (see InputFeed)
//   net UPDATE 0|1 / dl URL VERSION / dls REQ UPDATE BYTES EXPECTED|- DONE FAILED CACHED ERROR
//   dlb REQ BASE64                      the downloads as the game saw them
//   file HASH PATH / content HASH       each content file the run read, and their joint version
//   end FRAMES DIGEST                  the run ended: how many frames, and its log's digest
//
// Numbers that must come back exactly (time steps, positions) are written as hexadecimal floats;
// texts are percent-encoded so that a token never holds a space.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/download_tape.hpp"
#include "engine/window/input_feed.hpp"

namespace app {

struct ReplayPref {
    enum class Kind : uint8_t { int_value, float_value, string_value };
    Kind kind = Kind::int_value;
    std::string key;
    std::int32_t i = 0;
    float f = 0.0f;
    std::string s;
};

struct ReplayFrame {
    double dt = 0.0;
    std::vector<engine::FeedAction> actions;
};

struct ReplayContentFile {
    std::string path;
    std::string hash;  // "-" for a file the run looked for and did not find
};

struct ReplayFile {
    std::uint64_t seed = 1;
    bool window = false;  // recorded in a window (the advert waits for its close button)
    int quality = -1;     // a quality level chosen on the command line, or -1
    bool cheats = false;
    std::string first_scene = "0";
    bool as_player = true;  // a level scene started the way the menu starts it (inside "Envi")
    engine::Vec2 screen{1280.0f, 720.0f};
    std::vector<ReplayPref> prefs;
    std::vector<ReplayFrame> frames;
    engine::DownloadTape downloads;
    std::vector<ReplayContentFile> content_files;
    std::string content_version;
    bool complete = false;  // the end line was there
    std::uint64_t end_frames = 0;
    std::string digest;
};

// Reads a replay. Any fault (unknown record, bad number, a value out of range, a record out of
// place, a file too large) is an error naming the line; nothing is guessed.
bool parse_replay(std::string_view text, ReplayFile& out, std::string& error);

// Writing, piece by piece, so a recording reaches the disk as it goes.
std::string format_replay_header(const ReplayFile& file);
void append_frame_line(std::string& out, double dt);
void append_action_line(std::string& out, const engine::FeedAction& action);
std::string format_replay_tail(const ReplayFile& file);  // downloads, content, end

// FNV-1a, 64 bits, as 16 hexadecimal digits.
std::string hash_text(std::string_view bytes);
std::string percent_encode(std::string_view text);

}  // namespace app
