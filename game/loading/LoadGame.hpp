#pragma once
// The level loader in the environment scene: adds the level scene whose build index is saved
// under "LoadGame", unless a menu marker is loaded.
#include <memory>

#include "engine/core/component.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/ui.hpp"

namespace game {

class isMenu;

class LoadGame : public engine::Component {
  public:
    int levelIndex = 0;
    engine::Handle<isMenu> ismenu;
    engine::ObjectRef LoadingScreen;
    engine::Handle<engine::slider> ProgressBar;
    std::shared_ptr<engine::SceneLoad> ao;

    void awake();
    engine::Routine LoadYourAsyncScene(int index);
};

}  // namespace game
