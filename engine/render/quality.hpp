#pragma once

namespace engine {

inline constexpr int quality_level_count = 3;

// What a quality level buys. Level 0 is the phone-friendly floor; 2 is the full look.
struct QualityParams {
    int level = 0;
    int shadow_map_size = 0;  // 0: no shadows
    int shadow_filter_taps = 0;
    float shadow_distance = 0;  // shadows cover this far from the camera
    int msaa_samples = 0;       // 0: no multisampling
    float draw_distance = 0;    // instances farther than this are not drawn
    int max_lights = 0;         // point and spot lights shading one frame
    int probe_size = 0;         // reflection cubemap face size
};

// Levels outside 0..2 are clamped.
QualityParams quality_params(int level);

}  // namespace engine
