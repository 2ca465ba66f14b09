/*
 * Turns the downloader's on-screen panels into one state per call, looked up afresh by path, so
 * the menu code knows whether to wait, go on or stop. The error panel is checked first, then
 * loading, then progress. Retry count and error time last between calls until reset().
 */
#include "app/autopilot/download_flow.hpp"

#include "engine/core/world.hpp"
#include "engine/ui/ui.hpp"

namespace app {

namespace {

bool shown(engine::World& world, const char* path) {
    const engine::GameObject* o = world.find(path);
    return o && o->active_in_hierarchy();
}

std::string label(engine::World& world, const char* path) {
    const engine::GameObject* o = world.find(path);
    const auto* t = o ? o->get_component<engine::text_label>() : nullptr;
    return t ? t->text : std::string();
}

}  // namespace

DownloadFlow::DownloadFlow(engine::World& world, std::function<void(const std::string&)> report, int retries)
    : world_(world), report_(std::move(report)), retries_(retries) {}

void DownloadFlow::reset() {
    tried_ = 0;
    reported_ = false;
    error_seen_ = -1.0;
}

DownloadFlow::State DownloadFlow::watch(const std::function<bool(const char*)>& tap) {
    const double now = world_.time().real_time();
    if (shown(world_, "/Downloader/Error")) {
        if (error_seen_ < 0) {
            error_seen_ = now;
            report_("download failed");
        }
        // A person reads the panel a moment before trying again.
        if (now - error_seen_ < 1.0) return State::busy;
        // With retries_ at 3, three landed taps are allowed; an error after the third gives up.
        if (tried_ >= retries_) return State::gave_up;
        // A tap that does not land costs no retry and is tried again next call.
        if (tap("/Downloader/Error/Retry")) {
            ++tried_;
            error_seen_ = -1.0;
            report_("download retried");
        }
        return State::busy;
    }
    if (shown(world_, "/Downloader/LoadingScreen")) return State::busy;
    // The panel itself stays switched on once a download has finished; its box is what shows.
    if (shown(world_, "/Downloader/Progress/Download")) {
        // Logged once per reset(), so the size is the label's text when the box was first seen,
        // and a retry adds no second line.
        if (!reported_) {
            reported_ = true;
            report_("downloading (" + label(world_, "/Downloader/Progress/Size") + ")");
        }
        return State::busy;
    }
    return State::idle;
}

}  // namespace app
