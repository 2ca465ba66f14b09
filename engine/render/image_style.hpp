#pragma once
#include "engine/core/component.hpp"
#include "engine/render/ui_draw_list.hpp"

namespace engine {

// How the image on the same object looks: its colour and how its fill amount shows. With
// `blocks_pointer` off the image lets pointers through to what lies under it. A `slice_border`
// (left, top, right, bottom, in sprite pixels) keeps the sprite's frame at its own size however
// large the image is drawn: buttons and panels share one bordered sprite.
class image_style : public Component {
  public:
    Vec4 color{1.0f};
    FillMethod fill_method = FillMethod::none;
    int fill_origin = 0;
    bool blocks_pointer = true;
    Vec4 slice_border{0.0f};
};

void register_image_style();

}  // namespace engine
