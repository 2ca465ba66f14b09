#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/window.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/screenshot.hpp"

namespace engine {

class World;
class RenderSystem;

// A window drawing one world: opens the window and its renderer, loads sprites and meshes from
// the world's content as they are first drawn, and draws in the world's render phase, so every
// world step shows a frame. The game's window loop and window-mode scenarios both run on it.
// Throws std::runtime_error when the window or its context cannot be made.
class WindowSession {
  public:
    WindowSession(World& world, const WindowOptions& options);
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    Window& window() { return *window_; }
    Renderer& renderer() { return *renderer_; }
    RenderSystem& scene();

    // Saves the picture of the next drawn frame at or after `request.frame`.
    void request_screenshot(const ScreenshotRequest& request);
    bool screenshot_pending() const;
    // Why the requested screenshot could not be saved; empty when it was, or is still to come.
    const std::string& screenshot_failure() const;
    // Saves what the last frame drew, now; false with `error` set when it cannot be written.
    bool save_now(const std::string& path, std::string& error);
    // Whether every world step draws (the default). Off, only draw_now() draws: a scenario that
    // wants a few pictures runs at headless speed.
    void set_draw_each_step(bool on);
    // Draws the world as it is now, without stepping it.
    void draw_now();
    // Shows the frame the last render phase drew, if it is not shown yet. Each render phase shows
    // the frame before it first, then draws its own and hands it to the GPU without waiting: the
    // next step's game logic runs while the frame is rasterised (one frame of delay on screen).
    void present();

  private:
    class DrawPhase;
    World& world_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<DrawPhase> draw_;
};

}  // namespace engine
