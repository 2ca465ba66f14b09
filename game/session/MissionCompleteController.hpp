#pragma once
// The mission-complete panel's buttons: next level, replay, home. Each loads its scene behind the
// loading screen, without the one-second wait.
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/ui.hpp"

namespace game {

class MissionCompleteController : public engine::Component {
  public:
    engine::AssetRef assetBundle;
    engine::ObjectRef LoadingScreen;
    engine::Handle<engine::slider> ProgressBar;

    void nextLevel();
    void restartLevel();
    void home();
    engine::Routine LoadYourAsyncScene(std::string index);

  private:
    void unload_bundles();
};

void register_MissionCompleteController();

}  // namespace game
