#pragma once
#include <cstdint>

namespace engine {

// A mesh registered with the renderer; the built-in primitives come first, in Primitive order.
using MeshId = uint32_t;
// A texture registered with the renderer; 0 is "no texture" (the plain colour).
using TextureId = uint32_t;

}  // namespace engine
