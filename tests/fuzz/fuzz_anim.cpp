// Animation files: a clip, a rig, a controller (whose clips come from the game's own content) and
// a timeline. Any input must end in a format error or a parsed asset.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/anim/clip.hpp"
#include "engine/anim/controller.hpp"
#include "engine/anim/format_error.hpp"
#include "engine/anim/rig.hpp"
#include "engine/anim/timeline.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine::anim;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        Clip::parse(text, "anim/clips/fuzz.json", "fuzz");
    } catch (const FormatError&) {
    }
    try {
        Rig::parse(text, "anim/rigs/fuzz.json");
    } catch (const FormatError&) {
    }
    try {
        // The input stands for its own clips too, so a controller can name one that parses.
        AnimatorController::parse(text, "anim/fuzz.json", [&](std::string_view name) {
            return std::make_shared<const Clip>(Clip::parse(text, "anim/clips/fuzz.json", std::string(name)));
        });
    } catch (const FormatError&) {
    }
    try {
        Timeline::parse(text, "timelines/fuzz.json");
    } catch (const FormatError&) {
    }
    return 0;
}
