#pragma once
#include "engine/core/component.hpp"

namespace engine {

// A reflection cubemap captured at its object. It is captured once when first drawn and again
// only when render_probe() asks (after the scene around it changed).
class reflection_probe : public Component {
  public:
    float intensity = 1.0f;

    void render_probe() {
        refresh_requested = true;
        ++requests_;
    }
    bool refresh_requested = false;  // cleared by the render system once it has passed it on
    // How often the probe was asked to render.
    int render_requests() const { return requests_; }

  private:
    int requests_ = 0;
};

void register_reflection_probe();

}  // namespace engine
