#pragma once
// `--record FILE`: writes a replay of this run as it goes. The header (seed, how the run started,
// the preferences it started from) is written at once, each frame's time step and input as the
// frame begins, and at the end the downloads as the game saw them, the content files the run read
// and the digest of its log.
#include <filesystem>
#include <fstream>
#include <string>

#include "app/replay/replay_file.hpp"

namespace engine {
class World;
class InputFeed;
class PreferenceStore;
class DownloadManager;
}  // namespace engine

namespace app {

class TrackedContent;

class ReplayRecorder {
  public:
    // Opens the file and writes the header; `error` says why it could not.
    bool start(const std::filesystem::path& file, ReplayFile header, const engine::PreferenceStore& prefs,
               engine::DownloadManager* downloads, std::string& error);
    // One frame about to be stepped: its time step and the input the feed took since it began.
    void frame(const engine::InputFeed& feed, double dt);
    // Writes the tail; false (with the reason) when the file could not be completed.
    bool finish(engine::World& world, const TrackedContent* content, std::string& error);
    bool recording() const { return out_.is_open(); }
    std::uint64_t frames() const { return frames_; }

  private:
    ReplayFile file_;
    std::filesystem::path path_;
    std::ofstream out_;
    std::string line_;
    std::uint64_t frames_ = 0;
    engine::DownloadManager* downloads_ = nullptr;
};

// The digest a replay compares: every line of the game's log (lines written aside left out),
// with the frame each was written in.
std::string log_digest(engine::World& world);

}  // namespace app
