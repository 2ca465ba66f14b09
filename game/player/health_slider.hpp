#pragma once
// A HUD bar of a kit character's health: its slider shows current health over max health, every
// frame after the fights of the frame have happened.
#include "engine/core/component.hpp"

namespace engine {
class character;
class slider;
}  // namespace engine

namespace game {

class health_slider : public engine::Component {
  public:
    engine::Handle<engine::character> character;
    engine::Handle<engine::slider> slider;

    void late_update();
};

void register_health_slider();

}  // namespace game
