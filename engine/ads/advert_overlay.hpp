#pragma once
// The root of the full-screen advert overlay that the house adverts put up: its buttons call
// these operations, and its destruction tells the provider the advert's screen is gone.
#include "engine/core/component.hpp"

namespace engine {

class advert_overlay : public Component {
  public:
    void close();
    void click();
    void on_destroy();
};

}  // namespace engine
