#pragma once
#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"

namespace game {

// Adds the environment scene "Envi" beside the scene that holds it.
class LoadEn : public engine::Component {
  public:
    void awake();
    engine::Routine LoadYourAsyncScene();
};

}  // namespace game
