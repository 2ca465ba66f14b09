#pragma once
// The renderer: cameras, instanced meshes, lights, fog, quality levels, post effects, reflection
// probes and the UI pass, drawn from a plain RenderFrame that the engine fills each frame.
#include "engine/render/camera_state.hpp"
#include "engine/render/font.hpp"
#include "engine/render/frame_limiter.hpp"
#include "engine/render/frustum.hpp"
#include "engine/render/image.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_data.hpp"
#include "engine/render/quality.hpp"
#include "engine/render/rect_layout.hpp"
#include "engine/render/render_frame.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/rich_text.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/render/text_layout.hpp"
#include "engine/render/ui_draw_list.hpp"
#include "engine/render/visibility.hpp"
