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
        // Level 2 lights per pixel with every effect. Its shadow texels are about as fine as level
        // 1's over the longer shadow distance (a 2048 map draws 1.8 times the texels), and its
        // offscreen picture is 8 bits a channel: half floats took about 40% of its frame on a
        // software rasteriser for a difference that does not show.
        default:
            return {2,     1536, 4, 100.0f, 0, 600.0f, 16, 128, {true, true, true, true, true, true},
                    false, false};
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
