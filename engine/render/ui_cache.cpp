#include "engine/render/ui_cache.hpp"

#include <algorithm>

namespace engine {
namespace {

bool same_image(const UiImageStyle& a, const UiImageStyle& b) {
    return a.color == b.color && a.texture == b.texture && a.uv == b.uv && a.fill == b.fill &&
           a.fill_amount == b.fill_amount && a.fill_origin == b.fill_origin && a.rotation == b.rotation &&
           a.border == b.border && a.border_scale == b.border_scale;
}

bool same_text_style(const UiTextStyle& a, const UiTextStyle& b) {
    return a.font_size == b.font_size && a.color == b.color && a.align == b.align && a.rich == b.rich &&
           a.wrap == b.wrap && a.line_spacing == b.line_spacing && a.shadow_color == b.shadow_color &&
           a.shadow_offset == b.shadow_offset;
}

}  // namespace

bool same_drawing(const UiDrawList& a, const UiCommand& ca, const UiDrawList& b, const UiCommand& cb) {
    if (ca.kind != cb.kind || !(ca.rect == cb.rect) || !(ca.clip == cb.clip) || ca.opacity != cb.opacity)
        return false;
    if (ca.kind == UiCommand::Kind::image) return same_image(ca.image, cb.image);
    return same_text_style(ca.text, cb.text) && a.text_of(ca) == b.text_of(cb);
}

size_t common_prefix(const UiDrawList& a, const UiDrawList& b) {
    const auto& ca = a.commands();
    const auto& cb = b.commands();
    const size_t n = std::min(ca.size(), cb.size());
    size_t i = 0;
    while (i < n && same_drawing(a, ca[i], b, cb[i])) ++i;
    return i;
}

UiCachePlan::Frame UiCachePlan::plan(const UiDrawList& list, int width, int height) {
    if (width != width_ || height != height_) {
        kept_count_ = 0;
        width_ = width;
        height_ = height;
    }
    first_changed_[next_] = common_prefix(list, previous_);
    next_ = (next_ + 1) % settle_frames;
    previous_ = list;  // the lists' storage is reused: no allocation once it has grown
    // Everything before `settled` has looked the same for settle_frames frames.
    const size_t settled = *std::min_element(first_changed_.begin(), first_changed_.end());
    const bool intact = kept_count_ > 0 && common_prefix(list, kept_) >= kept_count_;
    if (intact && settled <= kept_count_) return {kept_count_, false};
    // The picture shows something else now, or more has settled than it holds: draw it again
    // with what has settled (nothing kept when the first command keeps changing).
    kept_count_ = settled;
    if (kept_count_ == 0) return {};
    kept_ = list;
    return {kept_count_, true};
}

}  // namespace engine
