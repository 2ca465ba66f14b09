// The download cache's index file, as a damaged or hostile one would be found at start-up. Any
// input must end in a usable cache, empty or not.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/net/download_cache.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    static const fs::path dir = fs::temp_directory_path() / ("hc-fuzz-index-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        std::ofstream out(dir / "index.json", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::DownloadCache cache(dir);
    if (!cache.open()) __builtin_trap();  // a damaged index is kept aside, never a dead cache
    (void)cache.contains("http://127.0.0.1/level.bundle", 1);
    return 0;
}
