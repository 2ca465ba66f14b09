#pragma once

namespace game {

// The enemy components, the detection and contact-damage triggers and the batched enemy pass.
void register_enemies_components();

}  // namespace game
