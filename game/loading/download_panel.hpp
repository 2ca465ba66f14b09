#pragma once
// The progress panel of a level download, shared by the level downloader and the level
// selection: its texts, and what it shows each frame while the download runs.
#include <cstdint>
#include <string>

#include "engine/core/handle.hpp"
#include "engine/ui/ui.hpp"

namespace engine {
class DownloadManager;
class DownloadRequest;
}  // namespace engine

namespace game {

// The download panel's texts: the percentage with two decimals ("45.50%"; a progress above 0.88
// shows as "100.00%") and the size in whole megabytes out of a fixed 35 ("12/35 MB").
float download_percent(float progress);
std::string download_percent_text(float percent);
std::string download_size_text(std::uint64_t bytes_received);

// One progress step of a download panel: the slider, the percentage and the size.
void show_download_progress(const engine::DownloadRequest& request,
                            const engine::Handle<engine::slider>& slider,
                            const engine::Handle<engine::text_label>& percent,
                            const engine::Handle<engine::text_label>& size);

// The objects of a download panel, as its owner's fields name them.
struct DownloadPanel {
    const engine::ObjectRef& progress_panel;  // shown while no bundle is loaded
    const engine::ObjectRef& error_panel;     // shown when the network is gone
    const engine::Handle<engine::slider>& slider;
    const engine::Handle<engine::text_label>& percent;
    const engine::Handle<engine::text_label>& size;
};

// What the download does after one frame of following it.
enum class DownloadFrame {
    running,  // wait a frame and follow it again
    stopped,  // the owner's stop switch is on: stop following at once
    offline,  // the network is gone (the error panel shows): wait one more frame, then stop
};

// One frame of a running download on its panel: the progress panel comes up while no bundle is
// loaded; with the network gone the error panel comes up instead of the progress.
DownloadFrame follow_download(const DownloadPanel& panel, const engine::DownloadManager& downloads,
                              const engine::DownloadRequest& request, bool bundle_loaded, const bool& stop);

}  // namespace game
