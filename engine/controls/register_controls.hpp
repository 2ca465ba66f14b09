#pragma once

namespace engine {

// Registers virtual_stick, virtual_button and input_binding, and the per-world controls service.
void register_controls_components();

}  // namespace engine
