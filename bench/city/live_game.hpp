#pragma once
// Watches the measured frames of a city run. A frame counts only while the game is live: the clock
// at full speed (not paused, no panel over the level), the level going on, the hero standing, and
// every enemy the run added still in play. The first frame that is not says why.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/kit/hero_controller.hpp"

namespace engine {
class World;
}

namespace bench_city {

// Whether an enemy of any kind the city knows has fallen (it may still lie there).
bool enemy_down(const engine::GameObject& enemy);

class LiveGame {
  public:
    // Takes the world's hero and the enemies to keep an eye on.
    LiveGame(engine::World& world, std::vector<engine::ObjectRef> enemies);

    // Checks the frame that has just run.
    void after_frame();

    // Why the frames were not live (the first fault seen), or empty when every one was.
    const std::string& fault() const { return fault_; }
    std::size_t enemies_in_play() const;
    // Enemies in play within `radius` of the hero: shows they came for him.
    std::size_t enemies_near_hero(float radius) const;

  private:
    void fail(const std::string& why);

    engine::World& world_;
    engine::Handle<engine::hero_controller> hero_;
    std::vector<engine::ObjectRef> enemies_;
    std::size_t log_seen_ = 0;
    std::uint64_t frames_ = 0;
    std::string fault_;
};

}  // namespace bench_city
