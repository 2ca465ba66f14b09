/*
 * Writes a run to disk while it is played. start copies the preferences and writes the header,
 * frame appends each frame's lines, and finish adds the tail and closes the file. The open stream
 * is the recording state: frame does nothing and finish returns false unless start succeeded.
 */
#include "app/replay/recorder.hpp"

#include "app/replay/tracked_content.hpp"
#include "engine/core/world.hpp"
#include "engine/net/download_manager.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/window/input_feed.hpp"

namespace app {

std::string log_digest(engine::World& world) {
    const engine::Log& log = world.log();
    std::string all;
    for (std::size_t i = 0; i < log.lines().size(); ++i) {
        if (log.is_aside_line(i)) continue;
        all += log.lines()[i];
        // The line end is hashed too, so the lines "ab", "c" and "a", "bc" give different digests.
        all += '\n';
    }
    return hash_text(all);
}

bool ReplayRecorder::start(const std::filesystem::path& file, ReplayFile header,
                           const engine::PreferenceStore& prefs, engine::DownloadManager* downloads,
                           std::string& error) {
    file_ = std::move(header);
    file_.prefs.clear();
    for (const auto& [key, value] : prefs.snapshot()) {
        ReplayPref p;
        p.key = key;
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            p.kind = ReplayPref::Kind::int_value;
            p.i = *i;
        } else if (const auto* f = std::get_if<float>(&value)) {
            p.kind = ReplayPref::Kind::float_value;
            p.f = *f;
        } else {
            p.kind = ReplayPref::Kind::string_value;
            p.s = std::get<std::string>(value);
        }
        file_.prefs.push_back(std::move(p));
    }
    path_ = file;
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = "cannot write the replay " + file.string();
        return false;
    }
    out_ << format_replay_header(file_);
    out_.flush();
    downloads_ = downloads;
    // The manager is handed a pointer into this object, so the recorder must stay in place until
    // finish takes the pointer back.
    if (downloads_) downloads_->record_to(&file_.downloads);
    return true;
}

void ReplayRecorder::frame(const engine::InputFeed& feed, double dt) {
    if (!out_.is_open()) return;
    line_.clear();
    // The frame line goes first, because the parser adds input lines to the latest frame before
    // them.
    append_frame_line(line_, dt);
    for (const engine::FeedAction& a : feed.actions()) append_action_line(line_, a);
    out_ << line_;
    ++frames_;
}

bool ReplayRecorder::finish(engine::World& world, const TrackedContent* content, std::string& error) {
    if (!out_.is_open()) return false;
    if (downloads_) downloads_->record_to(nullptr);
    if (content) {
        file_.content_files = content->files();
        file_.content_version = content_version(file_.content_files);
    }
    // Set before the tail is formatted, since format_replay_tail writes the "end" line only for a
    // complete file.
    file_.complete = true;
    file_.end_frames = frames_;
    file_.digest = log_digest(world);
    out_ << format_replay_tail(file_);
    out_.flush();
    const bool ok = bool(out_);
    out_.close();
    if (!ok) error = "the replay " + path_.string() + " could not be written completely";
    return ok;
}

}  // namespace app
