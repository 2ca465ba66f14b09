#include "app/front_end.hpp"

#include <iostream>

namespace app {

// The window build is wired in once the renderer lands; until then the game runs headless.
bool window_available() { return false; }

int run_window(Runtime&, const std::string&, long long, const std::string&) {
    std::cerr << "this build has no window front end\n";
    return 1;
}

int pack_bundle_command(const std::string&, const std::string&) {
    std::cerr << "this build cannot pack bundles yet\n";
    return 1;
}

}  // namespace app
