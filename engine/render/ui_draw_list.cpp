/*
 * Collects a frame's image and text commands in drawing order. Each add copies the clip and
 * opacity on top of the stacks into its command, so later pushes and pops leave it alone, and
 * drops commands that could not show.
 */
#include "engine/render/ui_draw_list.hpp"

#include <algorithm>

namespace engine {

UiRect UiRect::intersect(const UiRect& o) const {
    const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    // Disjoint rectangles give a size of 0, not a negative one: spans 0..10 and 20..30 give x 20
    // and w max(0, 10 - 20) = 0.
    const float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void UiDrawList::clear() {
    commands_.clear();
    text_.clear();
    clip_.clear();
    opacity_.clear();
}

void UiDrawList::add_image(const UiRect& rect, const UiImageStyle& style) {
    UiCommand c;
    c.kind = UiCommand::Kind::image;
    c.rect = rect;
    c.clip = clip();
    c.opacity = opacity();
    c.image = style;
    if (c.image.color.w * c.opacity <= 0.0f || c.clip.empty() || rect.empty()) return;
    commands_.push_back(c);
}

void UiDrawList::add_text(const UiRect& rect, std::string_view text, const UiTextStyle& style) {
    UiCommand c;
    c.kind = UiCommand::Kind::text;
    c.rect = rect;
    c.clip = clip();
    c.opacity = opacity();
    c.text = style;
    // Markup colours bring their own alpha, so only a fully transparent group hides the text.
    if (text.empty() || c.clip.empty() || rect.w < 0 || c.opacity <= 0.0f) return;
    // An offset rather than a pointer, since text_ may move as it grows; clear() has to empty both
    // together.
    c.text_begin = static_cast<uint32_t>(text_.size());
    c.text_size = static_cast<uint32_t>(text.size());
    text_.append(text);
    commands_.push_back(c);
}

void UiDrawList::push_clip(const UiRect& rect) {
    clip_.push_back(clip().intersect(rect));
}

void UiDrawList::pop_clip() {
    if (!clip_.empty()) clip_.pop_back();
}

void UiDrawList::push_opacity(float alpha) {
    opacity_.push_back(opacity() * std::clamp(alpha, 0.0f, 1.0f));
}

void UiDrawList::pop_opacity() {
    if (!opacity_.empty()) opacity_.pop_back();
}

}  // namespace engine
