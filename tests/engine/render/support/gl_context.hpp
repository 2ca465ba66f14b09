#pragma once
// The test program's one window and renderer (640 x 360, software rasteriser), made on first use.
// This header stays free of the platform's input types, which once shared a name with the core's
// scene events, so tests of either kind can include it.
#include <string>

namespace engine {
class Renderer;
class Window;
}  // namespace engine

namespace hc_test {

// nullptr when no display or context can be had; shared_context_error() says why.
engine::Renderer* shared_renderer();
engine::Window* shared_window();
const std::string& shared_context_error();
void release_shared_context();

}  // namespace hc_test
