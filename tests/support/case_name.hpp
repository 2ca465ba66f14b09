#pragma once
// Readable names for the cases of a parameterised test: a label cut to letters, digits and single
// underscores, followed by the case's place in its table so names stay unique. CTest lists them
// by these names, so they stay the same from build to build and can be picked with -R.
#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace hc_test {

inline std::string case_name(std::string_view label, std::size_t index) {
    std::string out;
    for (char c : label) {
        if (out.size() >= 60) break;
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += c;
        else if (!out.empty() && out.back() != '_')
            out += '_';
    }
    if (!out.empty() && out.back() != '_') out += '_';
    return out + std::to_string(index);
}

}  // namespace hc_test
