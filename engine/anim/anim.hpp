#pragma once
// The animation module: state machines over keyframed clips, the humanoid bone map, rig templates
// and timelines for cut scenes. File formats are in engine/anim/FORMATS.md.
#include "engine/anim/animation_system.hpp"
#include "engine/anim/animator.hpp"
#include "engine/anim/animator_state.hpp"
#include "engine/anim/clip.hpp"
#include "engine/anim/controller.hpp"
#include "engine/anim/format_error.hpp"
#include "engine/anim/humanoid.hpp"
#include "engine/anim/library.hpp"
#include "engine/anim/math.hpp"
#include "engine/anim/rig.hpp"
#include "engine/anim/timeline.hpp"
#include "engine/anim/timeline_player.hpp"
#include "engine/anim/timeline_state.hpp"

namespace engine {
// Registers animator and timeline_player and installs the animation system on every world.
void register_anim_components();
}  // namespace engine
