/*
 * Passes content lookups to an inner source and notes, under a mutex, the hash of each tracked
 * path the first time it is seen. The resulting list goes into a recording, and the two free
 * functions reduce it to one version or compare it with other content.
 */
#include "app/replay/tracked_content.hpp"

namespace app {

// Only the start of the path counts: "sprites/a.png" is left out, "data/sprites/a.png" is tracked.
bool TrackedContent::tracked(std::string_view p) {
    return !(p.starts_with("sprites/") || p.starts_with("models/"));
}

void TrackedContent::note(std::string_view path, const std::optional<std::string>& bytes) const {
    if (!tracked(path)) return;
    std::lock_guard lock(mutex_);
    // The first look fixes the entry; later bytes do not replace it. An empty file gets a real
    // hash, since bytes then holds a value.
    if (seen_.find(path) != seen_.end()) return;
    seen_.emplace(std::string(path), bytes ? hash_text(*bytes) : std::string("-"));
}

std::optional<std::string> TrackedContent::read(std::string_view relative_path) const {
    std::optional<std::string> bytes = inner_->read(relative_path);
    note(relative_path, bytes);
    return bytes;
}

bool TrackedContent::exists(std::string_view relative_path) const {
    const bool found = inner_->exists(relative_path);
    // A file found only by a look that does not read it is taken with its bytes, so a change to it
    // is still seen.
    if (tracked(relative_path)) {
        // The lock must end with this block, because note takes the same non-recursive mutex.
        std::lock_guard lock(mutex_);
        if (seen_.find(relative_path) != seen_.end()) return found;
    }
    if (found)
        note(relative_path, inner_->read(relative_path));
    else
        note(relative_path, std::nullopt);
    return found;
}

std::vector<ReplayContentFile> TrackedContent::files() const {
    std::lock_guard lock(mutex_);
    std::vector<ReplayContentFile> out;
    out.reserve(seen_.size());
    // The map yields paths in sorted order, so the order of reading does not affect
    // content_version.
    for (const auto& [path, hash] : seen_) out.push_back({path, hash});
    return out;
}

std::string content_version(const std::vector<ReplayContentFile>& files) {
    std::string all;
    for (const ReplayContentFile& f : files) all += f.hash + " " + f.path + "\n";
    return hash_text(all);
}

std::string content_difference(const std::vector<ReplayContentFile>& files,
                               const engine::ContentSource& content) {
    for (const ReplayContentFile& f : files) {
        const std::optional<std::string> bytes = content.read(f.path);
        const std::string now = bytes ? hash_text(*bytes) : std::string("-");
        // A file absent both then and now compares "-" with "-" and counts as unchanged.
        if (now == f.hash) continue;
        if (f.hash == "-") return f.path + " exists now and did not when the replay was recorded";
        if (!bytes) return f.path + " is missing";
        return f.path + " changed";
    }
    return {};
}

}  // namespace app
