/*
 * Turns the state of a running download into what its panel shows, one frame at a time. The caller
 * calls follow_download each frame and acts on the result; that brings up the panels and, while
 * the network is reachable, passes the request's progress and byte count through the text helpers
 * to the slider and labels. Widgets whose handles are empty are skipped.
 */
#include "game/loading/download_panel.hpp"

#include <cstdio>

#include "engine/net/net.hpp"
#include "game/common/objects.hpp"

namespace game {

namespace {

void set_label(const engine::Handle<engine::text_label>& l, std::string text) {
    if (auto* t = l.get()) t->set_text(std::move(text));
}

}  // namespace

float download_percent(float progress) {
    float p = progress * 100.0f;
    // A progress of 0.455 stays 45.5, while 0.89 gives 89 and jumps to 100, so the panel reads
    // full before the request ends.
    if (p > 88.0f) p = 100.0f;
    return p;
}

std::string download_percent_text(float percent) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f%%", static_cast<double>(percent));
    return buf;
}

std::string download_size_text(std::uint64_t bytes_received) {
    // Integer division drops the remainder: 12,999,999 bytes still read as 12.
    return std::to_string(bytes_received / 1000000) + "/35 MB";
}

void show_download_progress(const engine::DownloadRequest& request,
                            const engine::Handle<engine::slider>& slider,
                            const engine::Handle<engine::text_label>& percent,
                            const engine::Handle<engine::text_label>& size) {
    const float p = download_percent(request.progress());
    // The slider gets the percentage, so its range has to run to 100, not to 1.
    if (auto* s = slider.get()) s->set_value(p);
    set_label(percent, download_percent_text(p));
    set_label(size, download_size_text(request.bytes_received()));
}

// `stop` is read after the progress shows: showing it may run the slider's bindings.
DownloadFrame follow_download(const DownloadPanel& panel, const engine::DownloadManager& downloads,
                              const engine::DownloadRequest& request, bool bundle_loaded, const bool& stop) {
    // This comes before the network check, so an offline frame can show both panels, with the
    // slider and texts left at their last values.
    if (!bundle_loaded) set_shown(panel.progress_panel, true);
    if (!downloads.reachable()) {
        set_shown(panel.error_panel, true);
        return DownloadFrame::offline;
    }
    show_download_progress(request, panel.slider, panel.percent, panel.size);
    return stop ? DownloadFrame::stopped : DownloadFrame::running;
}

}  // namespace game
