#include "engine/core/load_error.hpp"

namespace engine {

std::string ReadContext::where() const {
    std::string p;
    for (const auto& part : path) p += "/" + part;
    if (p.empty()) p = "/";
    return source.empty() ? p : source + ": " + p;
}

void ReadContext::fail(std::string_view reason) const {
    throw LoadError(where() + ": " + std::string(reason));
}

}  // namespace engine
