#pragma once
// A one-button reload of the active scene.
#include "engine/core/component.hpp"

namespace game {

class restart : public engine::Component {
  public:
    void Restart();
};

void register_restart();

}  // namespace game
