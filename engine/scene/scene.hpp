#pragma once
// The scene module's public face.
#include "engine/scene/scene_load.hpp"
#include "engine/scene/scene_manager.hpp"
