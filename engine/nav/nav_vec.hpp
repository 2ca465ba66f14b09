#pragma once
// The navigation module works in the engine's vector type.
#include "engine/core/math.hpp"
