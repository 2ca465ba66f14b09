/*
 * Holds the GLSL text of the renderer's passes: lit, instanced scene geometry, the sky, a
 * depth-only pass, the full-screen passes that post-process or scale the picture, and the UI.
 * Vertex and fragment texts are joined through their v_ variables, so scene_vertex and
 * scene_fragment need the same SHADOW_MODE and VERTEX_LIT, while fullscreen_vertex supplies v_uv
 * to the bloom, blur, composite, vignette, FXAA and present passes. Compiled with HC_LUMA,
 * composite_fragment stores luma in alpha for fxaa_fragment and skips with_ui, leaving the UI to
 * the later pass. These texts do not define MAX_LIGHTS or MAX_DIRECTIONAL, so both must be
 * prepended.
 */
#include "engine/render/gl/shaders.hpp"

namespace engine::gl::shaders {

// The vignette's darkening at a point of the picture (0..1 across it), shared by the passes that
// apply it.
#define HC_VIGNETTE_GLSL \
    "float vignette(vec2 uv) { return 1.0 - 0.55 * smoothstep(0.45, 1.1, length(uv - 0.5) * 1.41421); }\n"

// The UI's kept picture over a window pass's colour: compiled with HC_UI, the picture (the
// window's size, premultiplied by its alpha, read unfiltered texel for pixel) is laid over it.
#define HC_UI_GLSL                            \
    "#ifdef HC_UI\n"                          \
    "uniform sampler2D u_ui;\n"               \
    "vec3 with_ui(vec3 c) {\n"                \
    "    vec4 ui = texture(u_ui, v_uv);\n"    \
    "    return c * (1.0 - ui.a) + ui.rgb;\n" \
    "}\n"                                     \
    "#else\n"                                 \
    "vec3 with_ui(vec3 c) { return c; }\n"    \
    "#endif\n"

// Per-instance data arrives as three rows of the model matrix, the colour, the emission with
// the reflectivity in w, and the facade windows' glass colour (alpha 0: no windows). Variants are
// compiled with defines: SHADOW_MODE (0 none, 1 one tap, 2 four taps), PROBE (reflections),
// VERTEX_LIT (the light worked out per vertex, which is exact for the flat faces most of the city
// is made of and costs a software rasteriser a fraction of per-pixel shading; the facade pattern,
// the shadow lookup and the fog stay per pixel). Distances for the fog are measured from
// u_fog_center.
const char* const scene_vertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 3) in vec4 i_row0;
layout(location = 4) in vec4 i_row1;
layout(location = 5) in vec4 i_row2;
layout(location = 6) in vec4 i_color;
layout(location = 7) in vec4 i_emission;
layout(location = 8) in vec4 i_windows;
uniform mat4 u_view_proj;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
out vec4 v_windows;
#if SHADOW_MODE > 0
uniform mat4 u_shadow_matrix;
out vec4 v_shadow;
#endif
#if VERTEX_LIT
uniform vec3 u_eye;
uniform vec3 u_sky;
uniform vec3 u_ground;
uniform int u_dir_count;
uniform vec4 u_dir_direction[MAX_DIRECTIONAL];
uniform vec4 u_dir_color[MAX_DIRECTIONAL];
out vec3 v_light;  // multiplies the surface colour
out vec3 v_add;    // highlights and emission
#if SHADOW_MODE > 0
uniform float u_shadow_bias;
out vec3 v_sun;       // the shadowed sun's light
out vec3 v_sun_highlight;  // and its highlight
#endif
#else
out vec4 v_emission;
#endif
float pow32(float x) {
    x *= x;
    x *= x;
    x *= x;
    x *= x;
    return x * x;
}
void main() {
    vec4 p = vec4(a_position, 1.0);
    vec3 world = vec3(dot(i_row0, p), dot(i_row1, p), dot(i_row2, p));
    // Inverse-transpose of rotation * scale without a matrix inverse: divide by the squared scales.
    vec3 s2 = i_row0.xyz * i_row0.xyz + i_row1.xyz * i_row1.xyz + i_row2.xyz * i_row2.xyz;
    vec3 n = a_normal / max(s2, vec3(1e-8));
    n = vec3(dot(i_row0.xyz, n), dot(i_row1.xyz, n), dot(i_row2.xyz, n));
    v_world = world;
    v_normal = n;
    v_color = i_color;
    v_windows = i_windows;
#if SHADOW_MODE > 0
    v_shadow = u_shadow_matrix * vec4(world, 1.0);
#endif
#if VERTEX_LIT
    // The same light as the per-pixel shader's without reflections or lamps; faces seen from
    // behind are rare in the city and take the front's light.
    n = normalize(n);
    vec3 view = normalize(u_eye - world);
    vec3 light = mix(u_ground, u_sky, n.y * 0.5 + 0.5);
    float rim = 1.0 - max(dot(n, view), 0.0);
    light += u_sky * (0.55 * rim * rim * rim * (1.0 - abs(n.y)));
    vec3 add = i_emission.rgb;
#if SHADOW_MODE > 0
    v_sun = vec3(0.0);
    v_sun_highlight = vec3(0.0);
#endif
    for (int i = 0; i < u_dir_count; ++i) {
        vec3 l = u_dir_direction[i].xyz;
        float ndl = max(dot(n, l), 0.0);
        vec3 h = normalize(l + view);
        vec3 highlight = u_dir_color[i].rgb * (0.15 * pow32(max(dot(n, h), 0.0)) * step(0.0, ndl));
#if SHADOW_MODE > 0
        if (i == 0) {
            v_sun = u_dir_color[0].rgb * ndl;
            v_sun_highlight = highlight;
            // Slope-scaled bias against self-shadowing acne (the shadow projection has w = 1).
            v_shadow.z -= u_shadow_bias * (1.0 + 3.0 * clamp(1.0 - ndl, 0.0, 1.0));
            continue;
        }
#endif
        light += u_dir_color[i].rgb * ndl;
        add += highlight;
    }
    v_light = light;
    v_add = add;
#else
    v_emission = i_emission;
#endif
    gl_Position = u_view_proj * vec4(world, 1.0);
}
)";

// The shadow bias is taken off once: by scene_vertex in v_shadow.z under VERTEX_LIT, otherwise
// here in shadow_factor, so shadow_lookup must not add its own. Points outside the map count as
// lit. A facade keeps its full pattern up to 0.25 of a cell per pixel and fades to 0.33 glass by
// about 0.42. A lamp's position.w is one over its squared radius: with 0.01 it reaches 10 units,
// and at distance 5, x is 0.25 and att is 0.5625. Its cone fades from the cosine in color.w to
// that in spot.w.
const char* const scene_fragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
in vec4 v_windows;
layout(location = 0) out vec4 o_color;
uniform vec4 u_fog;
uniform vec3 u_fog_color;
uniform vec3 u_fog_center;
#if SHADOW_MODE > 0
in vec4 v_shadow;
uniform float u_shadow_texel;
uniform float u_shadow_bias;
uniform sampler2DShadow u_shadow_map;

// `p` in the shadow map's space, its bias already applied.
float shadow_lookup(vec3 p) {
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
#if SHADOW_MODE == 1
    return texture(u_shadow_map, p);
#else
    float t = u_shadow_texel;
    float s = texture(u_shadow_map, p + vec3(-t, -t, 0.0));
    s += texture(u_shadow_map, p + vec3(t, -t, 0.0));
    s += texture(u_shadow_map, p + vec3(-t, t, 0.0));
    s += texture(u_shadow_map, p + vec3(t, t, 0.0));
    return s * 0.25;
#endif
}
#endif
#if VERTEX_LIT
in vec3 v_light;
in vec3 v_add;
#if SHADOW_MODE > 0
in vec3 v_sun;
in vec3 v_sun_highlight;
#endif
#else
in vec4 v_emission;
uniform vec3 u_eye;
uniform vec3 u_sky;
uniform vec3 u_ground;
uniform int u_dir_count;
uniform vec4 u_dir_direction[MAX_DIRECTIONAL];
uniform vec4 u_dir_color[MAX_DIRECTIONAL];
uniform int u_light_count;
uniform vec4 u_light_position[MAX_LIGHTS];
uniform vec4 u_light_color[MAX_LIGHTS];
uniform vec4 u_light_spot[MAX_LIGHTS];
#if PROBE
uniform samplerCube u_probe;
uniform float u_probe_strength;
#endif

float pow32(float x) {
    x *= x;
    x *= x;
    x *= x;
    x *= x;
    return x * x;
}

float shadow_factor(vec3 n, vec3 l) {
#if SHADOW_MODE == 0
    return 1.0;
#else
    vec3 p = v_shadow.xyz / v_shadow.w;
    // Slope-scaled bias against self-shadowing acne.
    float slope = clamp(1.0 - dot(n, l), 0.0, 1.0);
    p.z -= u_shadow_bias * (1.0 + 3.0 * slope);
    return shadow_lookup(p);
#endif
}
#endif

// Facade windows in world space on upright faces: bays 3 m wide, floors 3.2 m high, none on the
// ground floor. Each window's glass varies a little and some are lit from inside. Where a bay is
// smaller than a few pixels the pattern fades to its average, so far facades do not shimmer.
// Written for a software rasteriser, where it runs on most of the picture: the window edges are
// linear ramps a pixel or two wide sharing one reciprocal, and the per-window hash is arithmetic
// (no sine).
vec3 facade(vec3 base, vec3 n, out vec3 glow) {
    glow = vec3(0.0);
    if (abs(n.y) > 0.5) return base;
    vec2 p = vec2(dot(v_world.xz, vec2(-n.z, n.x)) * (1.0 / 3.0), v_world.y * (1.0 / 3.2));
    vec2 cell = floor(p);
    vec2 f = p - cell;
    vec2 e = fwidth(p);
    vec2 k = 0.5 / max(e, vec2(1e-5));
    vec2 a = clamp((f - vec2(0.2, 0.3)) * k + 0.5, 0.0, 1.0) * clamp((vec2(0.8, 0.86) - f) * k + 0.5, 0.0, 1.0);
    float upper = step(1.0, cell.y);
    float inside = a.x * a.y * upper;
    float fade = clamp(2.5 - 6.0 * max(e.x, e.y), 0.0, 1.0);
    vec3 q = fract(cell.xyx * 0.1031);
    q += dot(q, q.yzx + 33.33);
    float h = fract((q.x + q.y) * q.z);
    inside = mix(0.33 * upper, inside, fade);
    vec3 glass = v_windows.rgb * (0.75 + 0.5 * h);
    // A darker sill line under each floor's windows.
    float s = clamp(1.0 - abs(f.y - 0.24) / (0.06 + e.y), 0.0, 1.0);
    float sill = s * s * (3.0 - 2.0 * s) * fade * 0.25;
    glow = glass * (inside * step(0.82, h) * fade * 0.9);
    return mix(base * (1.0 - sill), glass, inside);
}

#if VIGNETTE
uniform vec2 u_inv_screen;
)" HC_VIGNETTE_GLSL R"(
#endif

// A gentle lift of the dark tones, c^0.8, as 0.77 c^0.75 + 0.23 c (within 0.002 on 0..1): two
// square roots instead of a logarithm and an exponential per channel.
vec3 lift(vec3 c) {
    c = max(c, vec3(0.0));
    vec3 r = sqrt(c);
    return 0.77 * r * sqrt(r) + 0.23 * c;
}

void main() {
    vec3 base = v_color.rgb;
    vec3 glow = vec3(0.0);
#if VERTEX_LIT
    if (v_windows.a > 0.0) base = facade(base, normalize(v_normal), glow);
#if SHADOW_MODE > 0
    // Shade keeps part of the sun, as bounce light would give it.
    float lit = mix(0.4, 1.0, shadow_lookup(v_shadow.xyz));
    vec3 color = base * (v_light + v_sun * lit) + v_sun_highlight * lit + v_add + glow;
#else
    vec3 color = base * v_light + v_add + glow;
#endif
#else
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 view = normalize(u_eye - v_world);
    if (v_windows.a > 0.0) base = facade(base, n, glow);
    vec3 light = mix(u_ground, u_sky, n.y * 0.5 + 0.5);
    // Sky light wrapping round the edges of upright surfaces: figures keep an outline against
    // the street even in shade.
    float rim = 1.0 - max(dot(n, view), 0.0);
    light += u_sky * (0.55 * rim * rim * rim * (1.0 - abs(n.y)));
    vec3 specular = vec3(0.0);
    for (int i = 0; i < u_dir_count; ++i) {
        vec3 l = u_dir_direction[i].xyz;
        float ndl = max(dot(n, l), 0.0);
        // Shade keeps part of the sun, as bounce light would give it.
        float lit = (i == 0) ? mix(0.4, 1.0, shadow_factor(n, l)) : 1.0;
        light += u_dir_color[i].rgb * (ndl * lit);
        vec3 h = normalize(l + view);
        specular += u_dir_color[i].rgb * (0.15 * lit * pow32(max(dot(n, h), 0.0)) * step(0.0, ndl));
    }
    for (int i = 0; i < u_light_count; ++i) {
        vec3 d = u_light_position[i].xyz - v_world;
        float dist2 = dot(d, d);
        float x = dist2 * u_light_position[i].w;
        if (x >= 1.0) continue;
        vec3 l = d * inversesqrt(max(dist2, 1e-6));
        float att = (1.0 - x) * (1.0 - x);
        // Point lights carry a cone wider than the sphere, so this factor is 1 for them.
        att *= smoothstep(u_light_spot[i].w, u_light_color[i].w, dot(-l, u_light_spot[i].xyz));
        light += u_light_color[i].rgb * (max(dot(n, l), 0.0) * att);
    }
    vec3 color = base * light + specular + v_emission.rgb + glow;
#if PROBE
    float reflect_amount = clamp(v_emission.w * u_probe_strength, 0.0, 1.0);
    if (reflect_amount > 0.0) {
        vec3 env = texture(u_probe, reflect(-view, n)).rgb;
        color = mix(color, env, reflect_amount);
    }
#endif
#endif
    // The lift keeps shade and dark materials showing their colour on a phone screen. It comes
    // before the fog, so far away the picture meets the sky's clear colour.
    color = lift(color);
    if (u_fog.z > 0.5) {
        float dist = length(u_fog_center - v_world);
        float f = clamp((u_fog.y - dist) / max(u_fog.y - u_fog.x, 1e-4), 0.0, 1.0);
        color = mix(u_fog_color, color, f);
    }
#if VIGNETTE
    color *= vignette(gl_FragCoord.xy * u_inv_screen);
#endif
    o_color = vec4(color, v_color.a);
}
)";

// The sky behind everything: drawn after the opaque scene at the far plane, so only the pixels
// nothing covers pay for it. The horizon takes the fog's colour, so far buildings melt into it;
// overhead the blue deepens, and round the sun it brightens.
const char* const sky_vertex = R"(
uniform mat4 u_inv_view_proj;
out vec4 v_far;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    // Homogeneous far-plane points interpolate correctly across the screen; divide per pixel.
    v_far = u_inv_view_proj * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const sky_fragment = R"(
in vec4 v_far;
layout(location = 0) out vec4 o_color;
uniform vec3 u_eye;
uniform vec3 u_horizon;
uniform vec3 u_zenith;
uniform vec4 u_sun;
uniform vec3 u_vignette;  // 1 / the picture's size; z: 1 when the sky darkens for the vignette
)" HC_VIGNETTE_GLSL R"(
void main() {
    vec3 d = normalize(v_far.xyz / v_far.w - u_eye);
    // Powers by square roots and squaring: up^0.6 as 0.54 up^0.5 + 0.46 up^0.75 (within 0.006),
    // s^8 and s^300 exactly.
    float up = max(d.y, 0.0);
    float r = sqrt(up);
    vec3 c = mix(u_horizon, u_zenith, 0.54 * r + 0.46 * r * sqrt(r));
    float s = max(dot(d, u_sun.xyz), 0.0);
    float s4 = (s * s) * (s * s);
    float s8 = s4 * s4;
    float s32 = (s8 * s8) * (s8 * s8);
    float s128 = (s32 * s32) * (s32 * s32);
    c += vec3(1.0, 0.9, 0.7) * (u_sun.w * (0.35 * s8 + 0.6 * (s128 * s128) * s32 * s8 * s4));
    if (u_vignette.z > 0.5) c *= vignette(gl_FragCoord.xy * u_vignette.xy);
    o_color = vec4(c, 1.0);
}
)";

// Places a vertex with the same three-row product as scene_vertex, so the two must change together
// or the depth drawn here no longer lines up with the lit surfaces. Each row's w holds the
// translation, because p.w is 1: a row0 of (2, 0, 0, 5) takes x = 1 to 2 * 1 + 5 = 7. The
// locations 0, 3, 4 and 5 match those of scene_vertex too, so one vertex layout can serve both,
// and the normal, colour and window inputs are not read. No bias is applied here; the scene
// shaders do that.
const char* const depth_vertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec4 i_row0;
layout(location = 4) in vec4 i_row1;
layout(location = 5) in vec4 i_row2;
uniform mat4 u_view_proj;
void main() {
    vec4 p = vec4(a_position, 1.0);
    gl_Position = u_view_proj * vec4(dot(i_row0, p), dot(i_row1, p), dot(i_row2, p), 1.0);
}
)";

// Nothing has to be written, because the depth value comes from gl_Position by way of the
// rasteriser. That suits a framebuffer with no colour buffer, such as the shadow target, whose
// draw buffer is set to GL_NONE; with a colour buffer enabled the values stored there would be
// undefined. There is no discard and no look at alpha, so a triangle drawn with this shader counts
// as solid over its full area, however transparent its colour is in the scene pass.
const char* const depth_fragment = R"(
void main() {}
)";

// One triangle covering the screen, generated from the vertex number.
const char* const fullscreen_vertex = R"(
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const bloom_extract_fragment = R"(
in vec2 v_uv;
layout(location = 0) out vec4 o_color;
uniform sampler2D u_source;
uniform vec2 u_texel;
uniform float u_threshold;
void main() {
    vec3 c = texture(u_source, v_uv + vec2(-u_texel.x, -u_texel.y)).rgb;
    c += texture(u_source, v_uv + vec2(u_texel.x, -u_texel.y)).rgb;
    c += texture(u_source, v_uv + vec2(-u_texel.x, u_texel.y)).rgb;
    c += texture(u_source, v_uv + vec2(u_texel.x, u_texel.y)).rgb;
    c *= 0.25;
    float peak = max(c.r, max(c.g, c.b));
    float keep = max(peak - u_threshold, 0.0) / max(peak, 1e-4);
    o_color = vec4(c * keep, 1.0);
}
)";

// Nine-tap Gaussian in five bilinear fetches along u_direction.
const char* const blur_fragment = R"(
in vec2 v_uv;
layout(location = 0) out vec4 o_color;
uniform sampler2D u_source;
uniform vec2 u_direction;
void main() {
    vec3 c = texture(u_source, v_uv).rgb * 0.2270270270;
    vec2 o1 = u_direction * 1.3846153846;
    vec2 o2 = u_direction * 3.2307692308;
    c += texture(u_source, v_uv + o1).rgb * 0.3162162162;
    c += texture(u_source, v_uv - o1).rgb * 0.3162162162;
    c += texture(u_source, v_uv + o2).rgb * 0.0702702703;
    c += texture(u_source, v_uv - o2).rgb * 0.0702702703;
    o_color = vec4(c, 1.0);
}
)";

// Motion blur, reflections and ambient occlusion are screen-space approximations that read only
// the scene's colour and depth: cheap enough for a phone. Each effect is compiled in only when
// switched on (HC_BLOOM, HC_VIGNETTE, HC_AO, HC_SSR, HC_MOTION, HC_LUMA), so a pass pays for
// nothing it does not use.
const char* const composite_fragment = R"(
in vec2 v_uv;
layout(location = 0) out vec4 o_color;
uniform sampler2D u_scene;
uniform sampler2D u_depth;
uniform sampler2D u_bloom;
uniform vec2 u_texel;
uniform vec2 u_near_far;
uniform vec3 u_up_view;
uniform mat4 u_proj;
uniform mat4 u_inv_proj;
uniform mat4 u_inv_view_proj;
uniform mat4 u_prev_view_proj;
)" HC_VIGNETTE_GLSL HC_UI_GLSL R"(

float linear_depth(float d) {
    float z = d * 2.0 - 1.0;
    float n = u_near_far.x;
    float f = u_near_far.y;
    return 2.0 * n * f / (f + n - z * (f - n));
}

vec3 view_position(vec2 uv) {
    float d = texture(u_depth, uv).r;
    vec4 p = u_inv_proj * vec4(uv * 2.0 - 1.0, d * 2.0 - 1.0, 1.0);
    return p.xyz / p.w;
}

void main() {
    vec2 uv = v_uv;
    // The picture is read texel for texel (it is the size of the pass), without filtering.
    vec3 c = texelFetch(u_scene, ivec2(gl_FragCoord.xy), 0).rgb;
#if defined(HC_AO) || defined(HC_SSR) || defined(HC_MOTION)
    float depth = texture(u_depth, uv).r;
#endif
#ifdef HC_MOTION
    {
        vec4 world = u_inv_view_proj * vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
        world /= world.w;
        vec4 prev = u_prev_view_proj * world;
        vec2 velocity = uv - (prev.xy / prev.w * 0.5 + 0.5);
        float len = length(velocity);
        if (len > 0.04) velocity *= 0.04 / len;
        vec3 sum = c;
        for (int i = 1; i <= 5; ++i) {
            float t = float(i) / 5.0 - 0.5;
            sum += texture(u_scene, uv + velocity * t).rgb;
        }
        c = sum / 6.0;
    }
#endif
#ifdef HC_SSR
    if (depth < 1.0) {
        vec3 p = view_position(uv);
        vec3 px = view_position(uv + vec2(u_texel.x, 0.0)) - p;
        vec3 py = view_position(uv + vec2(0.0, u_texel.y)) - p;
        vec3 n = normalize(cross(px, py));
        if (dot(n, p) > 0.0) n = -n;
        // Only surfaces facing up (streets, roofs) mirror, like wet ground.
        float facing_up = smoothstep(0.7, 0.95, dot(n, u_up_view));
        if (facing_up > 0.0) {
            vec3 v = normalize(p);
            vec3 r = reflect(v, n);
            float step_len = max(0.5, -p.z * 0.05);
            vec3 q = p;
            float hit = 0.0;
            vec3 reflected = vec3(0.0);
            for (int i = 0; i < 12; ++i) {
                q += r * step_len;
                step_len *= 1.3;
                vec4 clip = u_proj * vec4(q, 1.0);
                vec2 s = clip.xy / clip.w * 0.5 + 0.5;
                if (clip.w <= 0.0 || s.x < 0.0 || s.x > 1.0 || s.y < 0.0 || s.y > 1.0) break;
                float scene_z = view_position(s).z;
                if (q.z < scene_z && scene_z - q.z < step_len * 2.0) {
                    vec2 edge = min(s, 1.0 - s);
                    hit = clamp(min(edge.x, edge.y) * 10.0, 0.0, 1.0);
                    reflected = texture(u_scene, s).rgb;
                    break;
                }
            }
            float grazing = 1.0 - max(dot(-v, n), 0.0);
            float fresnel = grazing * grazing * grazing;
            c = mix(c, reflected, hit * facing_up * (0.2 + 0.5 * fresnel));
        }
    }
#endif
#ifdef HC_AO
    if (depth < 1.0) {
        float z = linear_depth(depth);
        float radius = clamp(60.0 / z, 2.0, 24.0);
        float occlusion = 0.0;
        for (int i = 0; i < 8; ++i) {
            float a = float(i) * 0.785398 + 0.3;
            float r = radius * (0.5 + 0.5 * float(i & 1));
            vec2 s = uv + vec2(cos(a), sin(a)) * r * u_texel;
            float zi = linear_depth(texture(u_depth, s).r);
            float diff = z - zi;
            if (diff > 0.05 && diff < 3.0) occlusion += 1.0 - diff / 3.0;
        }
        c *= 1.0 - 0.6 * occlusion / 8.0;
    }
#endif
#ifdef HC_BLOOM
    c += texture(u_bloom, uv).rgb * 0.9;
#endif
    c = clamp(c, 0.0, 1.0);
#ifdef HC_VIGNETTE
    c *= vignette(uv);
#endif
#ifdef HC_LUMA
    o_color = vec4(c, dot(c, vec3(0.299, 0.587, 0.114)));
#else
    o_color = vec4(with_ui(c), 1.0);
#endif
}
)";

// The vignette alone, over a picture drawn straight into the window: the pass's colour multiplies
// what is there (blending with the destination colour), as the composite pass would darken it.
const char* const vignette_fragment = R"(
in vec2 v_uv;
layout(location = 0) out vec4 o_color;
)" HC_VIGNETTE_GLSL R"(
void main() {
    o_color = vec4(vec3(vignette(v_uv)), 1.0);
}
)";

// Fast approximate anti-aliasing: blur along the local edge direction found from luma, which the
// composite pass leaves in alpha. It runs at the window's size over a picture that may be smaller
// (a render scale): the luma neighbours are the source texels around this pixel's spot, the
// colour is read filtered, so the same pass scales the picture up.
const char* const fxaa_fragment = R"(
in vec2 v_uv;
layout(location = 0) out vec4 o_color;
uniform sampler2D u_source;
uniform vec2 u_texel;
)" HC_UI_GLSL R"(
// The luma neighbours are whole texels, read without filtering; flat areas (most of a picture)
// stop after them.
ivec2 texel_at(ivec2 p, ivec2 limit) {
    return clamp(p, ivec2(0), limit);
}

void main() {
    ivec2 size = textureSize(u_source, 0);
    ivec2 limit = size - 1;
    ivec2 pix = texel_at(ivec2(v_uv * vec2(size)), limit);
    float nw = texelFetch(u_source, texel_at(pix + ivec2(-1, -1), limit), 0).a;
    float ne = texelFetch(u_source, texel_at(pix + ivec2(1, -1), limit), 0).a;
    float sw = texelFetch(u_source, texel_at(pix + ivec2(-1, 1), limit), 0).a;
    float se = texelFetch(u_source, texel_at(pix + ivec2(1, 1), limit), 0).a;
    vec4 centre = texture(u_source, v_uv);
    float m = centre.a;
    float lo = min(m, min(min(nw, ne), min(sw, se)));
    float hi = max(m, max(max(nw, ne), max(sw, se)));
    if (hi - lo < 0.02) {
        o_color = vec4(with_ui(centre.rgb), 1.0);
        return;
    }
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * u_texel;
    vec3 a = 0.5 * (texture(u_source, v_uv + dir * (1.0 / 3.0 - 0.5)).rgb +
                    texture(u_source, v_uv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(u_source, v_uv - dir * 0.5).rgb +
                               texture(u_source, v_uv + dir * 0.5).rgb);
    float lb = dot(b, vec3(0.299, 0.587, 0.114));
    vec3 c = (lb < lo || lb > hi) ? a : b;
    o_color = vec4(with_ui(c), 1.0);
}
)";

// The 3D picture drawn smaller than the window, scaled up to it with filtering (and darkened for
// the vignette when nothing before did it).
const char* const present_fragment = R"(
in vec2 v_uv;
layout(location = 0) out vec4 o_color;
uniform sampler2D u_source;
uniform float u_vignette;
)" HC_VIGNETTE_GLSL HC_UI_GLSL R"(
void main() {
    vec3 c = texture(u_source, v_uv).rgb;
    if (u_vignette > 0.5) c *= vignette(v_uv);
    o_color = vec4(with_ui(c), 1.0);
}
)";

// Positions are in the units of u_screen, with the origin at the top left and y running down,
// while clip space has y running up; hence the 1.0 minus in the second component. On a screen of
// 800 by 600, (0, 0) goes to (-1, 1), (400, 150) to (0, 0.5) and (800, 600) to (1, -1). u_screen
// is a divisor, so neither part may be zero. Every vertex gets the same depth, so depth cannot
// order overlapping pieces and their draw order has to.
const char* const ui_vertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// Multiplies all four channels by the vertex colour, so a plain coloured shape needs a white,
// opaque texel under it, and a vertex alpha fades the texture: a texel of (1, 1, 1, 0.5) with a
// colour of (1, 0, 0, 0.5) gives (1, 0, 0, 0.25). The alpha is not multiplied into the colour
// here. with_ui lays the kept picture with c * (1.0 - ui.a) + ui.rgb, which needs premultiplied
// colour, so where this shader draws that picture the blend state or the inputs must do the
// multiplying.
const char* const ui_fragment = R"(
in vec2 v_uv;
in vec4 v_color;
layout(location = 0) out vec4 o_color;
uniform sampler2D u_texture;
void main() {
    o_color = texture(u_texture, v_uv) * v_color;
}
)";

}  // namespace engine::gl::shaders
