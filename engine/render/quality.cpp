#include "engine/render/quality.hpp"

#include <algorithm>

namespace engine {

QualityParams quality_params(int level) {
    QualityParams q;
    q.level = std::clamp(level, 0, quality_level_count - 1);
    switch (q.level) {
        // Level 0: no effects, no multisampling, no shadows, no reflections, light per vertex.
        case 0:
            q.draw_distance = 150.0f;
            q.vertex_lit = true;
            q.render_scale = 0.5f;
            break;
        // Level 1 adds shadows and runs only the vignette, which the scene shader applies itself:
        // every other effect needs a pass over the picture of its own.
        case 1:
            q.shadow_map_size = 768;
            q.shadow_filter_taps = 1;
            q.shadow_distance = 45.0f;
            q.draw_distance = 300.0f;
            q.effects.vignette = true;
            q.vertex_lit = true;
            q.hdr = false;
            q.render_scale = 0.6f;
            break;
        // Level 2 lights per pixel with every effect. Its shadow texels are about as fine as level
        // 1's over the longer shadow distance, and its offscreen picture is 8 bits a channel: half
        // floats took about 40% of its frame on a software rasteriser for a difference that does
        // not show. Shadow maps are small because drawing their depth was the largest part of the
        // city's frame at levels 1 and 2 (a 1536 map over 100 m: about a third of level 2's).
        default:
            q.shadow_map_size = 1024;
            q.shadow_filter_taps = 4;
            q.shadow_distance = 65.0f;
            q.draw_distance = 600.0f;
            q.max_lights = 16;
            q.probe_size = 128;
            q.effects = {true, true, true, true, true, true};
            q.hdr = false;
            q.render_scale = 0.5f;
            break;
    }
    return q;
}

float render_scale_at(const QualityParams& q, float chosen) {
    const float scale = chosen > 0.0f ? chosen : q.render_scale;
    return std::clamp(scale, min_render_scale, 1.0f);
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
