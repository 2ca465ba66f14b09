#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/event.hpp"

namespace engine {

struct WindowOptions {
    std::string title = "Hero City";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool hidden = false;
    bool fullscreen = false;
    // Ask for an OpenGL ES 3.0 context instead of desktop OpenGL 3.3 core.
    bool gles = false;
};

// A window with an OpenGL context current on the calling thread. Vsync is off; pacing is the
// frame limiter's job. Throws std::runtime_error with the windowing library's reason on failure.
class Window {
  public:
    explicit Window(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Appends every pending event to `out`.
    void poll_events(std::vector<InputEvent>& out);
    void swap();

    int width() const;  // drawable size in pixels
    int height() const;
    bool gles() const;
    void set_title(std::string_view title);
    void set_vsync(bool on);

    // Looks up an OpenGL entry point of the current context; nullptr when absent.
    static void* gl_proc_address(const char* name);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// True when a window can be opened (a display server is reachable).
bool display_available();

}  // namespace engine
