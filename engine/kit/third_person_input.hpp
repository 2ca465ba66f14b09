#pragma once
#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace engine {

class hero_controller;
class third_person_camera;

// The player's input for the hero: the "move" stick becomes the hero controller's movement input,
// "jump" asks for a jump, and the "look" stick turns the third-person camera. Each frame it also
// picks the camera's state. While lock_input is set all player input is ignored (the camera state
// is still chosen).
//
// Inputs that add more (shooting, melee) derive from it: they override read_input() (calling this
// one for movement) and default_camera_state(), and register this type's fields with their own.
class third_person_input : public Component {
  public:
    bool lock_input = false;
    Handle<hero_controller> controller;  // this object's when unset
    Handle<third_person_camera> camera;  // the world's first when unset
    std::string custom_camera_state;     // wins over the automatic choice when set

    static constexpr std::string_view move_stick = "move";
    static constexpr std::string_view look_stick = "look";
    static constexpr std::string_view jump_button = "jump";

    void start();
    void update();

  protected:
    // Reads this frame's player input; not called while the input is locked.
    virtual void read_input();
    // The state the camera should be in this frame: the custom state, else "Strafing" while the
    // hero strafes (when the camera has one), else default_camera_state().
    virtual std::string_view camera_state() const;
    virtual std::string_view default_camera_state() const { return "Default"; }

    void resolve();
};

void register_third_person_input();

}  // namespace engine
