/*
 * Owns the SDL window, its OpenGL context and the opened game controllers, and turns SDL's event
 * queue into InputEvents. The constructor starts the subsystems, sets the context attributes, then
 * creates the window and the context, undoing earlier steps when a later one fails; the destructor
 * releases everything in reverse. Controllers are opened and closed inside poll_events as they
 * come and go, so it must run regularly for gamepads to work. Sizes and positions leave here in
 * drawable pixels.
 */
#include "engine/platform/window.hpp"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "engine/platform/sdl_keymap.hpp"

namespace engine {

// Keeps SDL's types out of the public header.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // The SDL subsystems this window started. SDL counts starts and stops per subsystem, so
    // exactly these must be quit, once each.
    uint32_t subsystems = 0;
    bool gles = false;
    // Open controllers, each owned by this list until its removal event or the destructor closes
    // it.
    std::vector<SDL_GameController*> pads;

    // Window coordinates are in points; events are reported in drawable pixels.
    float point_scale_x() const {
        int w = 0, h = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        // On a high-density display an 800 point window may have 1600 pixels; the scale is then 2
        // and a pointer at 100 is reported at 200. A zero width gives 1 instead of dividing by
        // zero.
        return w > 0 ? float(dw) / float(w) : 1.0f;
    }
    float point_scale_y() const {
        int w = 0, h = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        return h > 0 ? float(dh) / float(h) : 1.0f;
    }
};

namespace {

// Appends SDL's last error message, so call it before other SDL calls can replace that message.
[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

}  // namespace

Window::Window(const WindowOptions& options) : impl_(std::make_unique<Impl>()) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) fail("cannot start the video subsystem");
    impl_->subsystems = SDL_INIT_VIDEO;
    // Gamepads are optional: when this fails the window still opens, and the flag stays out of the
    // mask so that it is not quit later.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) impl_->subsystems |= SDL_INIT_GAMECONTROLLER;

    // The attributes are global to SDL and are read when the window and context are created, so
    // they must all be set before SDL_CreateWindow. The reset drops values left by an earlier
    // window.
    SDL_GL_ResetAttributes();
    if (options.gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    // Without the high-DPI flag the drawable would have the same size as the window in points on
    // displays that scale.
    uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    // Desktop fullscreen covers the screen at its current resolution instead of switching the
    // video mode, so the requested width and height do not decide the fullscreen size.
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
    // A constructor that throws never gets its destructor run, so each failure from here on has to
    // release by hand what was already acquired.
    if (!impl_->window) {
        SDL_QuitSubSystem(impl_->subsystems);
        fail("cannot open a window");
    }
    impl_->context = SDL_GL_CreateContext(impl_->window);
    if (!impl_->context) {
        SDL_DestroyWindow(impl_->window);
        SDL_QuitSubSystem(impl_->subsystems);
        fail(options.gles ? "cannot create an OpenGL ES 3.0 context" : "cannot create an OpenGL 3.3 context");
    }
    impl_->gles = options.gles;
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    // Vsync starts off. The interval belongs to the current context, so this has to follow
    // SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(0);
}

Window::~Window() {
    // Controllers are closed while their subsystem is still running, and the context goes before
    // the window it was created for.
    for (SDL_GameController* pad : impl_->pads) SDL_GameControllerClose(pad);
    SDL_GL_DeleteContext(impl_->context);
    SDL_DestroyWindow(impl_->window);
    SDL_QuitSubSystem(impl_->subsystems);
}

// Drains SDL's queue and appends to out without clearing it. Inside the switch, break means the
// event is complete and gets pushed, while continue drops it and fetches the next one.
void Window::poll_events(std::vector<InputEvent>& out) {
    SDL_Event e;
    const float sx = impl_->point_scale_x();
    const float sy = impl_->point_scale_y();
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(impl_->window, &dw, &dh);
    while (SDL_PollEvent(&e)) {
        InputEvent ev;
        switch (e.type) {
            case SDL_QUIT:
            // Sent by mobile systems when they are about to end the app; treated like an ordinary
            // quit request.
            case SDL_APP_TERMINATING:
                ev.type = EventType::quit;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                ev.type = e.type == SDL_KEYDOWN ? EventType::key_down : EventType::key_up;
                ev.key = key_from_sdl_keycode(e.key.keysym.sym);
                ev.repeat = e.key.repeat != 0;
                break;
            case SDL_MOUSEMOTION:
                // Touches already arrive as touch events; drop the mouse copies SDL makes of them.
                if (e.motion.which == SDL_TOUCH_MOUSEID) continue;
                ev.type = EventType::mouse_move;
                ev.x = e.motion.x * sx;
                ev.y = e.motion.y * sy;
                ev.dx = e.motion.xrel * sx;
                ev.dy = e.motion.yrel * sy;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID) continue;
                ev.type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::mouse_down : EventType::mouse_up;
                ev.mouse_button = mouse_button_from_sdl(e.button.button);
                ev.x = e.button.x * sx;
                ev.y = e.button.y * sy;
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which == SDL_TOUCH_MOUSEID) continue;
                ev.type = EventType::mouse_wheel;
                ev.dx = e.wheel.preciseX;
                ev.dy = e.wheel.preciseY;
                // With flipped ("natural") scrolling SDL reports the opposite signs. Negating them
                // keeps positive dy meaning away from the user whatever the system setting.
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                    ev.dx = -ev.dx;
                    ev.dy = -ev.dy;
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                ev.type = e.type == SDL_FINGERDOWN ? EventType::touch_down
                          : e.type == SDL_FINGERUP ? EventType::touch_up
                                                   : EventType::touch_move;
                ev.finger = static_cast<int64_t>(e.tfinger.fingerId);
                // SDL gives finger positions and motion as fractions of the window, so they are
                // multiplied by the drawable size and not by the point scale: 0.5 across 1920
                // pixels gives 960.
                ev.x = e.tfinger.x * float(dw);
                ev.y = e.tfinger.y * float(dh);
                ev.dx = e.tfinger.dx * float(dw);
                ev.dy = e.tfinger.dy * float(dh);
                ev.value = e.tfinger.pressure;
                break;
            case SDL_CONTROLLERDEVICEADDED: {
                // In an added event, which is a device index, valid only for opening. In every
                // later event it is the instance id, so the id is looked up here and reported,
                // letting callers match the events of one pad.
                SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
                // A controller that cannot be opened is not announced.
                if (!pad) continue;
                impl_->pads.push_back(pad);
                ev.type = EventType::gamepad_added;
                ev.gamepad = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                break;
            }
            case SDL_CONTROLLERDEVICEREMOVED:
                for (size_t i = 0; i < impl_->pads.size(); ++i) {
                    SDL_Joystick* joy = SDL_GameControllerGetJoystick(impl_->pads[i]);
                    // Matches by instance id, since positions in the list shift as pads are
                    // removed.
                    if (SDL_JoystickInstanceID(joy) == e.cdevice.which) {
                        SDL_GameControllerClose(impl_->pads[i]);
                        impl_->pads.erase(impl_->pads.begin() + static_cast<std::ptrdiff_t>(i));
                        // Leaves only the search loop. The removal is reported below even when no
                        // open pad matched.
                        break;
                    }
                }
                ev.type = EventType::gamepad_removed;
                ev.gamepad = e.cdevice.which;
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                ev.type =
                    e.type == SDL_CONTROLLERBUTTONDOWN ? EventType::gamepad_down : EventType::gamepad_up;
                ev.gamepad = e.cbutton.which;
                ev.gamepad_button = gamepad_button_from_sdl(e.cbutton.button);
                break;
            case SDL_CONTROLLERAXISMOTION:
                ev.type = EventType::gamepad_axis;
                ev.gamepad = e.caxis.which;
                ev.gamepad_axis = gamepad_axis_from_sdl(e.caxis.axis);
                ev.value = gamepad_axis_value_from_sdl(e.caxis.axis, e.caxis.value);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    ev.type = EventType::focus_lost;
                    break;
                }
                // SDL sends SIZE_CHANGED for resizes by the user and by the program alike. Other
                // window events are dropped.
                if (e.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) continue;
                ev.type = EventType::window_resized;
                ev.x = float(dw);
                ev.y = float(dh);
                break;
            default:
                continue;
        }
        out.push_back(ev);
    }
}

void Window::swap() {
    SDL_GL_SwapWindow(impl_->window);
}

int Window::width() const {
    // Asks SDL on each call, so the result follows resizes. It is in pixels, fit for a GL
    // viewport, and may exceed the width requested in WindowOptions.
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

bool Window::gles() const {
    return impl_->gles;
}

void Window::set_title(std::string_view title) {
    // The copy supplies the terminating null that SDL needs and a string_view does not promise.
    SDL_SetWindowTitle(impl_->window, std::string(title).c_str());
}

void Window::set_vsync(bool on) {
    // Acts on the context current on the calling thread. The result is not checked, so a driver
    // may refuse the request silently.
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void* Window::gl_proc_address(const char* name) {
    // Function pointers should be looked up while the context is current, as on some platforms
    // they are specific to it.
    return SDL_GL_GetProcAddress(name);
}

bool display_available() {
    // Without an X or Wayland display there is nothing to probe; asking SDL anyway only prints the
    // Wayland client's complaints.
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as unset; one non-empty variable is enough to go on.
    if ((!x || !*x) && (!wayland || !*wayland)) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    // The dummy and offscreen drivers start successfully without showing anything, so they do not
    // count as a display. This is worked out before the quit below, after which SDL may have no
    // current driver.
    const bool real = driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
    // Balances the start above. Because SDL counts starts, a Window that is already open keeps its
    // video subsystem.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return real;
}

}  // namespace engine
