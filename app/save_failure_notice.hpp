#pragma once
// The notice a player reads when his progress cannot reach the disk (a write-protected data
// folder, a full disk): shown once a run, the first time the preference store cannot save, as a
// banner at the top that leaves the game playable, with an OK button. The store keeps everything in
// memory and the runtime keeps trying to save; this only makes sure the player knows.
#include "engine/core/component.hpp"

namespace engine {
class World;
}

namespace app {

class save_failure_notice : public engine::Component {
  public:
    // Hides the banner; it does not come back in this run.
    void Close();
};

inline constexpr const char* save_failure_title = "YOUR PROGRESS CANNOT BE SAVED";
inline constexpr const char* save_failure_detail =
    "The game's data folder cannot be written (it is read-only or the disk is full). "
    "Progress is kept while the game runs and saved as soon as it can be.";

// Shows the banner (made on first use, at "/SaveFailure"); later calls in the same run do nothing.
void show_save_failure(engine::World& world);

void register_save_failure_notice();

}  // namespace app
