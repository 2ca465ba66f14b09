#pragma once
// The autopilot at a downloaded level's card: after the tap a person watches the download panel
// until the level comes, taps RETRY on the error panel a few times, and gives up after that.
#include <functional>
#include <string>

namespace engine {
class World;
}  // namespace engine

namespace app {

class DownloadFlow {
  public:
    enum class State {
        idle,     // no download panel up: the menu is free
        busy,     // downloading or loading: wait
        gave_up,  // the error panel came back after every retry
    };

    // `report` logs a line.
    DownloadFlow(engine::World& world, std::function<void(const std::string&)> report, int retries = 3);

    // One frame at the menu; `tap` presses the control at a path when a tap can reach it.
    State watch(const std::function<bool(const char*)>& tap);
    // A new level choice: its download gets its own retries.
    void reset();

  private:
    engine::World& world_;
    std::function<void(const std::string&)> report_;
    int retries_;
    int tried_ = 0;
    bool reported_ = false;
    double error_seen_ = -1.0;
};

}  // namespace app
