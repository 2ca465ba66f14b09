#include "app/front_end.hpp"

#include <iostream>

#include "engine/audio/sdl_audio_backend.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/window_loop.hpp"

#include "engine/net/bundle_pack.hpp"

namespace app {

bool window_available() { return engine::display_available(); }

int run_window(Runtime& runtime, const std::string& first_scene, long long frames, const std::string& screenshot) {
    engine::WindowLoopOptions options;
    options.frames = frames;
    options.screenshot = screenshot;
    // Sound goes before the world it plays from.
    engine::SdlAudioBackend sound(runtime.world());
    return engine::run_window_loop(runtime.world(), options, [&] { return runtime.load_first_scene(first_scene); });
}

int pack_bundle_command(const std::string& src, const std::string& out) {
    std::string error;
    if (!engine::pack_bundle(src, out, &error)) {
        std::cerr << "pack-bundle: " << error << "\n";
        return 1;
    }
    std::cout << "packed " << src << " into " << out << "\n";
    return 0;
}

}  // namespace app
