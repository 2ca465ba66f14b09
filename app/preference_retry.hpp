#pragma once
#include "engine/core/world.hpp"
#include "engine/prefs/prefs.hpp"

namespace app {

// While the preference store cannot save (a write-protected data directory, a full disk), tries
// again every few seconds of play, so the player's progress reaches the file once it can.
class PreferenceRetry : public engine::System {
  public:
    static constexpr int frames_between_tries = 300;

    PreferenceRetry(engine::World& world, engine::PreferenceStore& store);
    ~PreferenceRetry() override;
    void run(engine::World& world, engine::Phase phase) override;

  private:
    engine::World& world_;
    engine::PreferenceStore& store_;
    int frames_ = 0;
};

}  // namespace app
