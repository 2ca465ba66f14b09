#include "engine/render/rect_transform.hpp"

#include "engine/core/registrar.hpp"

namespace engine {

void register_rect_transform() {
    register_component<rect_transform>("rect_transform")
        .field("anchor_min", &rect_transform::anchor_min)
        .field("anchor_max", &rect_transform::anchor_max)
        .field("pivot", &rect_transform::pivot)
        .field("position", &rect_transform::position)
        .field("size", &rect_transform::size)
        .field("clip_children", &rect_transform::clip_children);
}

}  // namespace engine
