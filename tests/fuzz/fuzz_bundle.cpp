// A downloaded level bundle: the archive, its manifest and the paths it names, read under the
// game's limits. Any input must end in a refusal or a bundle.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/net/bundle.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::BundleLimits limits;
    limits.max_total_bytes = 8u << 20;  // keeps the fuzzer's memory small; the checks are the same
    limits.max_entry_bytes = 4u << 20;
    auto opened =
        engine::Bundle::open_memory(std::string_view(reinterpret_cast<const char*>(data), size), limits);
    if (opened.ok())
        for (std::size_t i = 0; i < opened.bundle->scene_paths().size(); ++i)
            (void)opened.bundle->read(opened.bundle->scene_paths()[i]);
    return 0;
}
