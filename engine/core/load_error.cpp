#include "engine/core/load_error.hpp"

namespace engine {

std::string ReadContext::where() const {
    // Made for every reference a scene resolves (its message if it fails): one allocation.
    std::size_t size = source.size() + 3;
    for (const auto& part : path) size += part.size() + 1;
    std::string out;
    out.reserve(size);
    if (!source.empty()) out.append(source).append(": ");
    if (path.empty()) out += '/';
    for (const auto& part : path) out.append("/").append(part);
    return out;
}

void ReadContext::fail(std::string_view reason) const {
    throw LoadError(where() + ": " + std::string(reason));
}

}  // namespace engine
