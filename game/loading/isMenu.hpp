#pragma once
#include "engine/core/component.hpp"

namespace game {

// Marks a scene that is loaded together with the environment but must not receive a level.
class isMenu : public engine::Component {};

}  // namespace game
