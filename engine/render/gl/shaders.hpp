#pragma once
// Shader sources, written to the subset shared by GLSL 3.30 core and GLSL ES 3.00; the #version
// line and precision statements are prepended at run time.

namespace engine::gl::shaders {

inline constexpr int max_lights = 16;
inline constexpr int max_directional = 2;

extern const char* const scene_vertex;
extern const char* const scene_fragment;
extern const char* const depth_vertex;
extern const char* const depth_fragment;
extern const char* const fullscreen_vertex;
extern const char* const sky_vertex;
extern const char* const sky_fragment;
extern const char* const bloom_extract_fragment;
extern const char* const blur_fragment;
extern const char* const composite_fragment;
extern const char* const vignette_fragment;
extern const char* const fxaa_fragment;
extern const char* const present_fragment;
extern const char* const ui_vertex;
extern const char* const ui_fragment;

}  // namespace engine::gl::shaders
