#pragma once
#include <string>

#include "engine/core/component.hpp"

namespace engine {

// Plays the clip that an animation event or a scene binding names ("PlaySound" with
// "sounds/punch"), once, through the audio source on the same object. A character's clips carry
// their own sounds this way: a punch clip its swing, a landing its boom.
class event_sounds : public Component {
  public:
    float volume = 1.0f;

    void play_sound(std::string clip);
};

void register_event_sounds();

}  // namespace engine
