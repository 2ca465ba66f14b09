/*
 * Registers rect_transform with its five placement fields, which layout() packs into a
 * RectTransform, and its clip_children flag.
 */
#include "engine/render/rect_transform.hpp"

#include "engine/core/registrar.hpp"

namespace engine {

void register_rect_transform() {
    register_component<rect_transform>("rect_transform")
        .HC_FIELD(anchor_min)
        .HC_FIELD(anchor_max)
        .HC_FIELD(pivot)
        .HC_FIELD(position)
        .HC_FIELD(size)
        .HC_FIELD(clip_children);
}

}  // namespace engine
