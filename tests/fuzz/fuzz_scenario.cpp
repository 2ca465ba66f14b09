// The QA console's scenario files: any text must parse or be refused with a message.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/scenario.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    app::Scenario scenario;
    std::string error;
    if (!app::Scenario::parse("fuzz.scn", text, scenario, error) && error.empty()) __builtin_trap();
    return 0;
}
