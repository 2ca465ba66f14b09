/*
 * Opens one window and one renderer on first request and hands the same pair to every caller. The
 * display must come up first, then the window, then the renderer, which loads its GL functions
 * through the window. The outcome, good or bad, is kept until the pair is released.
 */
#include "tests/engine/render/support/gl_context.hpp"

#include <memory>

#include "engine/platform/window.hpp"
#include "engine/render/renderer.hpp"
#include "tests/engine/render/support/virtual_display.hpp"

namespace hc_test {
namespace {

struct Context {
    std::unique_ptr<engine::Window> window;
    // Declared after the window so that it is destroyed before it.
    std::unique_ptr<engine::Renderer> renderer;
    std::string error;
    bool tried = false;
};

Context& context() {
    static Context c;
    return c;
}

void open() {
    Context& c = context();
    if (c.tried) return;
    // Set before the attempt, so a failure is not repeated by each test that asks.
    c.tried = true;
    auto& display = VirtualDisplay::instance();
    if (!display.available()) {
        c.error = display.reason();
        return;
    }
    try {
        engine::WindowOptions options;
        options.title = "render tests";
        options.width = 640;
        options.height = 360;
        options.resizable = false;
        c.window = std::make_unique<engine::Window>(options);
        c.renderer = std::make_unique<engine::Renderer>(&engine::Window::gl_proc_address, 640, 360);
    } catch (const std::exception& e) {
        c.error = e.what();
        // If the renderer throws, the window already exists; dropping both makes both accessors
        // return null.
        c.renderer.reset();
        c.window.reset();
    }
}

}  // namespace

engine::Renderer* shared_renderer() {
    open();
    return context().renderer.get();
}

engine::Window* shared_window() {
    open();
    return context().window.get();
}

// Does not open anything itself, so ask for the renderer or window first.
const std::string& shared_context_error() {
    return context().error;
}

void release_shared_context() {
    Context& c = context();
    c.renderer.reset();
    c.window.reset();
    c.tried = false;
}

}  // namespace hc_test
