#include "engine/render/quality.hpp"

#include <algorithm>

namespace engine {

QualityParams quality_params(int level) {
    switch (std::clamp(level, 0, quality_level_count - 1)) {
        // Level 0 draws straight to the window: no effects, no multisampling, no shadows, no
        // reflections, light per vertex.
        case 0:
            return {0, 0, 0, 0.0f, 0, 150.0f, 0, 0, {}, true};
        // Level 1 adds shadows and runs only the vignette, a blended pass over the window: every
        // other effect needs the picture offscreen, which more than tripled the frame on a
        // software rasteriser.
        case 1:
            return {1,    1024, 1, 60.0f, 0, 300.0f, 0, 0, {false, false, true, false, false, false},
                    true, false};
        default:
            return {2, 2048, 4, 100.0f, 0, 600.0f, 16, 128, {true, true, true, true, true, true}};
    }
}

PostEffects effects_at(const QualityParams& q, const PostEffects& wanted) {
    const PostEffects& can = q.effects;
    return {wanted.bloom && can.bloom,
            wanted.anti_aliasing && can.anti_aliasing,
            wanted.vignette && can.vignette,
            wanted.ambient_occlusion && can.ambient_occlusion,
            wanted.screen_space_reflection && can.screen_space_reflection,
            wanted.motion_blur && can.motion_blur};
}

}  // namespace engine
