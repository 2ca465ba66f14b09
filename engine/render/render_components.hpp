#pragma once
// The renderer's scene components and the per-world render system.
#include "engine/render/button_style.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/canvas.hpp"
#include "engine/render/fog.hpp"
#include "engine/render/hit_flash.hpp"
#include "engine/render/image_style.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material_library.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/post_effect.hpp"
#include "engine/render/rect_transform.hpp"
#include "engine/render/reflection_probe.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"
#include "engine/render/slider_style.hpp"
#include "engine/render/text_style.hpp"

namespace engine {

// Registers camera, mesh_renderer, light, reflection_probe, fog, post_effect and the UI layout and
// look components (canvas, rect_transform, text_style, image_style, button_style, slider_style),
// and installs the render system and material library on every world. The UI components
// (engine/ui) are registered first, by their own module.
void register_render_components();

}  // namespace engine
