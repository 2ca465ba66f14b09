#pragma once
#include <ostream>
#include <string>

namespace app {
// Prints every registered component type, or one type's fields and operations; false when the
// type is unknown.
bool describe(std::ostream& out, const std::string& type);
}  // namespace app
