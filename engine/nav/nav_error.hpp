#pragma once
#include <stdexcept>

namespace engine {

// A navigation mesh that cannot be built from the given input or settings.
class NavBuildError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
