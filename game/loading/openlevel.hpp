#pragma once
#include <memory>

#include "engine/core/component.hpp"
#include "engine/scene/scene.hpp"

namespace game {

// Unlocks the level after the active scene, and returns to the menu.
class openlevel : public engine::Component {
  public:
    std::shared_ptr<engine::SceneLoad> ao;

    void openLevelSet();
    void goToMenu();
    engine::Routine LoadlevelWithProgress(int levelindex);
};

}  // namespace game
