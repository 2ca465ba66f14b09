#pragma once

namespace engine {

// What the kit's input asks of the game's hero powers, without knowing the game's types: a
// component on the hero implements it (the game's power controller) and the input finds it on its
// own object.
class hero_powers {
  public:
    virtual ~hero_powers() = default;
    // The rage roar is running: the camera frames the hero in its "RageMode" state.
    virtual bool rage_mode_on() const = 0;
};

}  // namespace engine
