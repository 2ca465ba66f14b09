#pragma once
// Keeps this object (the fog volume) on `target` every frame.
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace game {

class fogWithHero : public engine::Component {
  public:
    engine::ObjectRef target;

    void update();
};

void register_fogWithHero();

}  // namespace game
