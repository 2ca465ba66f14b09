#pragma once
// Stands where the player's view is, so the city's culling and fog have one object to measure
// to and follow whatever level is loaded: on the hero (the object tagged "Player") while there is
// one, otherwise at the camera drawn from.
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace game {

class view_anchor : public engine::Component {
  public:
    // How often, in real seconds, a missing hero is looked for again.
    float search_interval = 0.5f;

    void update();

  private:
    engine::ObjectRef hero_;
    double next_search_ = 0.0;
};

void register_view_anchor();

}  // namespace game
