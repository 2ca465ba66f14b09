#pragma once
#include "engine/core/component.hpp"

namespace engine {

// The parts of the slider or scrollbar on the same object. A slider's `fill` stretches from the
// left to its value and its `handle` sits at the value; a scrollbar's `handle` is `handle_size`
// of the track, placed by its value. Dragging on the control sets the value.
class slider_style : public Component {
  public:
    ObjectRef fill;
    ObjectRef handle;
    float handle_size = 0.2f;  // scrollbars only
    bool vertical = false;     // the value grows upward instead of to the right
};

void register_slider_style();

}  // namespace engine
