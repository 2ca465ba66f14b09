#pragma once
#include "engine/render/render_frame.hpp"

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
    int probe_size = 0;         // reflection cubemap face size; 0: no reflections
    // The screen effects this level runs when the scene switches them on; the others are skipped.
    PostEffects effects;
    // Light worked out per vertex (no lamps, shadows or reflections), only the fog per pixel.
    bool vertex_lit = false;
    // The offscreen picture in half floats (light past white blooms) rather than 8 bits a channel.
    bool hdr = true;
    // The 3D picture and its effects are drawn at this share of the window's width and height and
    // scaled up to it; the UI is drawn at the window's own size on top. A software rasteriser's
    // frame is mostly shading pixels, so this is the level's largest lever.
    float render_scale = 1.0f;
};

inline constexpr float min_render_scale = 0.25f;

// The render scale a frame uses: `chosen` when above 0 (a player's or the command line's choice),
// otherwise the level's own; clamped to min_render_scale..1.
float render_scale_at(const QualityParams& q, float chosen);

// The effects a frame asks for that its quality level runs.
PostEffects effects_at(const QualityParams& q, const PostEffects& wanted);

// Levels outside 0..2 are clamped.
QualityParams quality_params(int level);

}  // namespace engine
