#pragma once
// On-screen controls and the named inputs they share with the keyboard, mouse and gamepad:
// virtual_stick, virtual_button and input_binding components, and the sources that hold each
// named input. The window front end maps device events with InputMapper
// ("engine/controls/input_mapper.hpp", kept apart because it carries the platform's event types).
#include "engine/controls/controls_system.hpp"
#include "engine/controls/input_binding.hpp"
#include "engine/controls/input_sources.hpp"
#include "engine/controls/register_controls.hpp"
#include "engine/controls/stick_math.hpp"
#include "engine/controls/virtual_button.hpp"
#include "engine/controls/virtual_stick.hpp"
#include "engine/ui/pointer_target.hpp"
