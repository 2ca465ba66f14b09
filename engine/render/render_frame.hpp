#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/camera_state.hpp"
#include "engine/render/render_types.hpp"
#include "engine/render/ui_draw_list.hpp"

namespace engine {

enum class LightKind : uint8_t { directional, point, spot };

struct RenderLight {
    LightKind kind = LightKind::point;
    bool enabled = true;
    Vec3 position{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};  // the way the light shines (its object's forward)
    Vec3 color{1.0f};
    float intensity = 1.0f;
    float range = 10.0f;
    float spot_angle = 30.0f;  // full cone angle in degrees
    bool shadows = false;      // directional lights only: the first such light casts the shadow map
};

struct RenderInstance {
    MeshId mesh = 0;
    bool enabled = true;
    bool cast_shadows = true;
    Mat4 model{1.0f};
    Vec4 color{1.0f};           // alpha below 1 draws blended, after every opaque instance
    Vec4 emission{0.0f};        // added light, the material's emission colour
    float reflectivity = 0.0f;  // share of the reflection probe's picture mixed in
    Vec4 windows{0.0f};         // glass colour of facade windows; alpha 0 draws none
};

struct RenderFog {
    bool enabled = false;
    Vec3 color{0.5f, 0.6f, 0.7f};
    float start = 0.0f;  // linear fog from start (clear) to end (fog colour only)
    float end = 300.0f;
    bool from_center = false;  // distances from `center` instead of from the camera
    Vec3 center{0.0f};
};

// A reflection cubemap captured at `position`. It is captured when first seen and again whenever
// `refresh` is set; the probe nearest the camera lights reflective instances.
struct RenderProbe {
    uint32_t id = 0;
    Vec3 position{0.0f};
    float intensity = 1.0f;
    bool refresh = false;
};

struct PostEffects {
    bool bloom = false;
    bool anti_aliasing = false;  // FXAA on the final picture; multisampling comes with the quality level
    bool vignette = false;
    bool ambient_occlusion = false;
    bool screen_space_reflection = false;
    bool motion_blur = false;
};

// Everything one frame draws, filled by the engine. Reusing one RenderFrame and calling clear()
// each frame keeps the lists' storage.
struct RenderFrame {
    CameraState camera;
    Vec4 clear_color{0.45f, 0.6f, 0.8f, 1.0f};
    bool sky = false;  // a sky gradient behind the scene instead of the flat clear colour
    Vec3 ambient_sky{0.46f, 0.5f, 0.58f};
    Vec3 ambient_ground{0.26f, 0.24f, 0.22f};
    std::vector<RenderLight> lights;
    std::vector<RenderInstance> instances;
    std::vector<RenderProbe> probes;
    RenderFog fog;
    int quality_level = 2;
    float render_scale = 0.0f;  // share of the window the 3D picture is drawn at; 0: the level's own
    PostEffects post;
    UiDrawList ui;

    void clear() {
        lights.clear();
        instances.clear();
        probes.clear();
        ui.clear();
    }
};

}  // namespace engine
