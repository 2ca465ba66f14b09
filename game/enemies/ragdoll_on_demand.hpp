#pragma once
// Builds the humanoid ragdoll of its object the first time the animation is switched off (a death,
// a shockwave), just before the ragdoll lets the body fall. Until then a gunman carries no bone
// bodies, which would otherwise sit in every trigger volume around him step after step.
// Put it before the ragdoll on the object, so its frame step runs first.
#include "engine/core/component.hpp"

namespace game {

class ragdoll_on_demand : public engine::Component {
  public:
    void update();

    bool built() const { return built_; }

  private:
    bool built_ = false;
};

void register_ragdoll_on_demand();

}  // namespace game
