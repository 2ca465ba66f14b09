#pragma once
#include "engine/core/math.hpp"

namespace engine {

// Where the scene is seen from. The camera looks along its local +Z with +Y up, like every other
// object's forward; vertical field of view in degrees.
struct CameraState {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fov = 60.0f;
    float near_plane = 0.3f;
    float far_plane = 1000.0f;
};

// World to OpenGL eye space (looking down -Z), so the world's +Z forward maps to the screen's depth.
Mat4 view_matrix(const CameraState& camera);
Mat4 projection_matrix(const CameraState& camera, float aspect);
inline Vec3 camera_forward(const CameraState& camera) {
    return camera.rotation * Vec3(0, 0, 1);
}

}  // namespace engine
