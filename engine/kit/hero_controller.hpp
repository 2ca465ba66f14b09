#pragma once
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/kit/character.hpp"
#include "engine/physics/physics_types.hpp"

namespace engine {

class animator;
class body;
class capsule_collider;
class PhysicsSystem;

// The hero's locomotion on a dynamic capsule body, camera-relative. Its object's origin is at the
// feet: the capsule sits above it (centre at half its height, upright). The controller reads no
// device: an input component writes `input` and calls jump().
//
// On the ground the hero runs at up to free_speed (strafe_speed while strafing) and turns toward
// where he goes, or keeps facing the camera while strafing. In the air he steers toward the input
// direction at up to airborne_speed, and extra_gravity adds to the world's gravity. The ground check
// (every fixed step, before moving) measures from the capsule's lowest point: grounded at a ground
// distance of ground_max_distance or less. The animator's "IsGrounded" follows the flag, and
// "InputVertical" the input's length on the ground.
//
// The hero is a character: health, stamina, take_damage and death are the character's.
// One hero per world is "the hero": the last one woken, until it is destroyed (instance()).
class hero_controller : public character {
  public:
    enum class LocomotionType { free_with_strafe, strafe_only, free_only };

    LocomotionType locomotion_type = LocomotionType::free_with_strafe;
    bool is_strafing = false;
    float free_speed = 5.0f;
    float strafe_speed = 3.5f;
    float rotation_speed = 720.0f;  // degrees per second toward the move direction
    float acceleration = 30.0f;     // ground speed change per second
    float jump_height = 2.5f;
    // The forward speed multiplier while airborne; the game's powers reset it to 9 on every
    // grounded frame and raise it for gliding.
    float airborne_speed = 9.0f;
    float air_control = 10.0f;     // how fast the air velocity follows the input, per second
    float extra_gravity = -10.0f;  // velocity change per second added while airborne
    float ground_max_distance = 0.05f;
    float slope_limit = 45.0f;  // degrees; steeper ground slides the hero down
    int ground_layers = -1;     // layer mask of what counts as ground
    ObjectRef camera;           // movement is relative to its heading; world axes when unset
    Vec2 input{0.0f};           // movement input, x right and y forward, length up to 1

    // Read-outs of the last fixed step.
    bool is_grounded = false;
    bool is_sliding = false;
    bool is_jumping = false;
    float ground_distance = 0.0f;
    Vec3 velocity{0.0f};  // of the body as the step began
    float horizontal_speed = 0.0f;
    float vertical_speed = 0.0f;

    void awake();
    void start();
    void fixed_update();
    void on_destroy();

    // Asks for a jump; taken at the next fixed step when grounded.
    void jump();
    // Strafing (hero faces the camera) under the current locomotion type.
    bool strafing() const;

    // Power hooks: the glide cancel and the glide pose's capsule axis.
    void CancelGliding();
    void GlidingCollder();
    void GroundCollider();

    body* rigidbody() const;
    capsule_collider* capsule() const;

    // The world's hero, or null.
    static hero_controller* instance(const World& world);

  private:
    void resolve();
    void check_ground();
    void move(float dt);
    Vec3 move_direction() const;
    void face(Vec3 direction, float dt);
    physics::BodyId own_body() const;

    Handle<body> body_;
    Handle<capsule_collider> capsule_;
    Handle<animator> anim_;
    PhysicsSystem* physics_ = nullptr;
    int p_grounded_ = -1;
    int p_gliding_ = -1;
    int p_input_vertical_ = -1;
    bool jump_requested_ = false;
    float yaw_ = 0.0f;  // degrees about +Y; 0 faces +Z
    Vec3 ground_normal_{0.0f, 1.0f, 0.0f};
    std::vector<physics::Hit> hits_;
};

void register_hero_controller();

}  // namespace engine
