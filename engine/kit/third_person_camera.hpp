#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/physics/physics_system.hpp"

namespace engine {

// One framing of the third-person camera, chosen by name ("Default", "Strafing", "RageMode"...).
struct camera_state_values {
    std::string name;
    float distance = 3.5f;  // behind the pivot
    float height = 1.6f;    // pivot above the target's origin
    float right = 0.0f;     // sideways offset of the camera (over the shoulder)
    float fov = 60.0f;
    float min_pitch = -40.0f;  // degrees; positive looks down
    float max_pitch = 60.0f;
};

// Follows `target` from behind at the framing of the current state, turned by look input. When the
// state changes, the framing eases to the new one at blend_speed. Something solid between the pivot
// and the camera pulls the camera in front of it.
class third_person_camera : public Component {
  public:
    ObjectRef target;
    std::vector<camera_state_values> states;
    std::string current_state = "Default";
    Vec2 look_speed{180.0f, 120.0f};  // degrees per second at full stick deflection
    float blend_speed = 5.0f;
    // How fast the view's pivot catches up with the target, per second (0: it stays on the target).
    // Smooths out the steps of a target moved by the physics rate rather than the frame rate.
    float follow_speed = 0.0f;
    int clip_layers = -1;  // what blocks the view
    float yaw = 0.0f;      // degrees about +Y; 0 looks along +Z
    float pitch = 10.0f;

    void start();
    void late_update();

    // Switches to the named state; a name the list lacks keeps the current one.
    void change_state(std::string name);
    bool has_state(std::string_view name) const;
    const camera_state_values* find_state(std::string_view name) const;
    // The framing in use, eased toward the current state's.
    const camera_state_values& framing() const { return blended_; }

    // Turns the view by a look stick's deflection held for dt seconds.
    void look(Vec2 stick, float dt);
    // The view's heading on the ground plane.
    Vec3 planar_forward() const;

  private:
    const camera_state_values& wanted() const;
    void place(float dt);

    camera_state_values blended_;
    bool placed_ = false;
    Vec3 followed_{0.0f};  // the point the pivot rises from
    std::vector<RaycastHit> hits_;
};

void register_third_person_camera();

}  // namespace engine
