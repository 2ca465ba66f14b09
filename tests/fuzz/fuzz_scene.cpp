// Scene and template files as the loader reads them: parse, then check every component, field and
// reference against the registered types. Any input must end in a load error or a blueprint.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "app/runtime.hpp"
#include "engine/core/content.hpp"
#include "engine/core/load_error.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/blueprint.hpp"

namespace {

struct Fixture {
    engine::World world{1};
    engine::DirectoryContent content{HC_FUZZ_CONTENT_DIR};
    Fixture() {
        app::register_all_components();
        world.set_content(std::make_shared<engine::DirectoryContent>(HC_FUZZ_CONTENT_DIR));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture f;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (bool scene : {true, false}) {
        try {
            auto bp = scene ? engine::Blueprint::parse_scene("scenes/Fuzz.json", text)
                            : engine::Blueprint::parse_template("templates/Fuzz.json", text);
            bp->validate_some(f.world, f.content, SIZE_MAX);
        } catch (const engine::LoadError&) {
        }
    }
    return 0;
}
