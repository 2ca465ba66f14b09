/*
 * Turns a camera's pose and lens into the two matrices that take world points to clip space.
 */
#include "engine/render/camera_state.hpp"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Mat4 view_matrix(const CameraState& camera) {
    const Mat4 world = glm::translate(Mat4(1.0f), camera.position) * glm::mat4_cast(camera.rotation);
    // The Z flip comes after the inverse: a point 5 units ahead has local z 5 and ends at -5.
    return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

Mat4 projection_matrix(const CameraState& camera, float aspect) {
    const float near_plane = std::max(camera.near_plane, 1e-4f);
    // Keeps far above near, as the projection divides by their difference.
    const float far_plane = std::max(camera.far_plane, near_plane * 1.001f);
    return glm::perspective(glm::radians(glm::clamp(camera.fov, 1.0f, 179.0f)), std::max(aspect, 1e-4f),
                            near_plane, far_plane);
}

}  // namespace engine
