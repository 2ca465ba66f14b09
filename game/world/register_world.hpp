#pragma once

namespace game {

// The world's components and its three batched systems (traffic, buildings, lamps), one of each
// per world.
void register_world_components();

}  // namespace game
