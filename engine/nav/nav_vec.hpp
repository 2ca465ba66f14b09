#pragma once
// The vector type of the navigation module: GLM configured as the rest of the engine uses it.
#ifndef GLM_FORCE_XYZW_ONLY
#define GLM_FORCE_XYZW_ONLY
#endif
#include <glm/glm.hpp>
