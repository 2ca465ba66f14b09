#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Log;

// Requests the game makes of the platform: quality level, target frame rate, opening a page,
// quitting. They are recorded (and logged) here; the window front end and the renderer honour them.
class PlatformRequests {
  public:
    explicit PlatformRequests(Log& log) : log_(log) {}

    int quality_level() const { return quality_level_; }
    void set_quality_level(int level, bool apply_expensive_changes = true);
    // The share of the window's size the 3D picture is drawn at; 0 (the default) leaves it to the
    // quality level.
    float render_scale() const { return render_scale_; }
    void set_render_scale(float scale);
    int target_frame_rate() const { return target_frame_rate_; }
    void set_target_frame_rate(int fps);

    // Only http and https addresses are handed to the opener; anything else is refused and logged.
    void open_url(const std::string& url);
    const std::vector<std::string>& opened_urls() const { return opened_urls_; }
    void set_url_opener(std::function<void(const std::string&)> opener) { opener_ = std::move(opener); }

    void quit();
    bool quit_requested() const { return quit_requested_; }

  private:
    Log& log_;
    int quality_level_ = 2;
    float render_scale_ = 0.0f;
    int target_frame_rate_ = -1;
    bool quit_requested_ = false;
    std::vector<std::string> opened_urls_;
    std::function<void(const std::string&)> opener_;
};

}  // namespace engine
