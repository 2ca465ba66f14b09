#pragma once
// The platform layer: window, OpenGL context and input events.
#include "engine/platform/event.hpp"
#include "engine/platform/key.hpp"
#include "engine/platform/window.hpp"
