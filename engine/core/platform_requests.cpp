/*
 * Keeps the game's latest platform wishes as plain state and logs each change. The setters change
 * nothing else themselves; open_url also passes the address to the opener, if one is set.
 */
#include "engine/core/platform_requests.hpp"

#include <cstdio>

#include "engine/core/log.hpp"

namespace engine {

void PlatformRequests::set_quality_level(int level, bool apply_expensive_changes) {
    quality_level_ = level;
    log_.info("quality level " + std::to_string(level) + (apply_expensive_changes ? "" : " (deferred)"));
}

// NaN fails the comparison too, so it ends up as 0 like zero and negative scales.
void PlatformRequests::set_render_scale(float scale) {
    // Anything not a positive number leaves the choice to the quality level.
    render_scale_ = scale > 0.0f ? scale : 0.0f;
    char text[48];
    if (render_scale_ > 0.0f) {
        std::snprintf(text, sizeof text, "render scale %.2f", double(render_scale_));
    } else {
        std::snprintf(text, sizeof text, "render scale of the quality level");
    }
    log_.info(text);
}

void PlatformRequests::set_target_frame_rate(int fps) {
    target_frame_rate_ = fps;
    log_.info("target frame rate " + std::to_string(fps));
}

void PlatformRequests::open_url(const std::string& url) {
    // rfind from position 0 can match only at the start, making this a prefix test.
    const bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (!web) {
        log_.warning("refused to open a non-web address: " + url);
        return;
    }
    // Recorded even when no opener is set.
    opened_urls_.push_back(url);
    log_.info("open url " + url);
    if (opener_) opener_(url);
}

void PlatformRequests::quit() {
    quit_requested_ = true;
    log_.info("quit requested");
}

}  // namespace engine
