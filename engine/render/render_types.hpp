#pragma once
#include <cstdint>

namespace engine {

// A mesh registered with the renderer; the built-in primitives come first, in Primitive order.
using MeshId = uint32_t;
// What a mesh loader returns for a mesh it cannot provide.
inline constexpr MeshId no_mesh = 0xfffffffeu;
// A texture registered with the renderer; 0 is "no texture" (the plain colour).
using TextureId = uint32_t;

}  // namespace engine
