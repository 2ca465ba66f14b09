/*
 * Lays out the canvases, turns them into draw commands, and answers pointers from the rectangles
 * recorded on the way. build() sorts the outermost canvases and visit() walks each tree once,
 * appending to the draw list and to hits_ in the same order, so the back of hits_ is topmost.
 * Pointer calls read the hits_ of the last build; a press on a control stores a capture that
 * routes the pointer's later moves and its lift. Captures and hover feed button_tint() in the next
 * build.
 */
#include "engine/render/ui_layer.hpp"

#include <algorithm>

#include "engine/core/world.hpp"
#include "engine/render/button_style.hpp"
#include "engine/render/canvas.hpp"
#include "engine/render/image_style.hpp"
#include "engine/render/rect_transform.hpp"
#include "engine/render/slider_style.hpp"
#include "engine/render/text_style.hpp"
#include "engine/ui/pointer_target.hpp"
#include "engine/ui/ui.hpp"

namespace engine {

// What one object carries, as gathered by parts_of(); null where it has no such component. The
// pointers are borrowed for the length of one visit.
struct UiLayer::Parts {
    rect_transform* rect = nullptr;
    image* picture = nullptr;
    image_style* picture_style = nullptr;
    text_label* text = nullptr;
    text_style* style = nullptr;
    button* press = nullptr;
    button_style* press_style = nullptr;
    slider* slide = nullptr;
    scrollbar* scroll = nullptr;
    slider_style* slide_style = nullptr;
    opacity_group* opacity = nullptr;
    PointerTarget* target = nullptr;

    // A slider or scrollbar counts only with a slider_style, which drag() also requires. A button
    // that is enabled but not interactable still counts, so it keeps pointers from what lies
    // beneath.
    bool is_control() const {
        return target || (press && press->enabled()) || ((slide || scroll) && slide_style);
    }
};

namespace {

// The type's registry entry, or nullptr while its module has not registered it (nothing matches).
template <class T>
const TypeInfo* type_or_null() {
    return Registry::instance().has<T>() ? &Registry::instance().type_of<T>() : nullptr;
}

}  // namespace

std::optional<UiRect> ui_rect_on_screen(const GameObject& object, Vec2 screen) {
    // The chain from the object up to the outermost canvas, which is laid out on the screen.
    const GameObject* chain[64];
    int n = 0, root = -1;
    for (const GameObject* o = &object; o && n < 64; o = o->parent()) {
        chain[n] = o;
        // Overwritten by each canvas further up, so root ends at the outermost one.
        if (o->get_component<canvas>()) root = n;
        ++n;
    }
    if (root < 0) return std::nullopt;
    const canvas& cv = *chain[root]->get_component<canvas>();
    const float scale = canvas_scale(screen, cv.reference_resolution, cv.match);
    // Layout runs in canvas units and is scaled back at the end: 1920 by 1080 at scale 2 is laid
    // out as 960 by 540, and x 100 becomes pixel 200. The loop starts below the root, whose own
    // rect_transform is not applied, as in visit().
    UiRect rect{0, 0, screen.x / scale, screen.y / scale};
    for (int i = root - 1; i >= 0; --i) {
        const rect_transform* r = chain[i]->get_component<rect_transform>();
        if (r && r->enabled()) rect = layout_rect(r->layout(), rect);
    }
    return UiRect{rect.x * scale, rect.y * scale, rect.w * scale, rect.h * scale};
}

UiLayer::UiLayer(World& world) : world_(world) {
    // Looked up once: a type registered after this constructor stays null here, and its components
    // go unmatched in parts_of().
    rect_ = type_or_null<rect_transform>();
    image_ = type_or_null<image>();
    image_style_ = type_or_null<image_style>();
    text_ = type_or_null<text_label>();
    text_style_ = type_or_null<text_style>();
    button_ = type_or_null<button>();
    button_style_ = type_or_null<button_style>();
    slider_ = type_or_null<slider>();
    scrollbar_ = type_or_null<scrollbar>();
    slider_style_ = type_or_null<slider_style>();
    opacity_ = type_or_null<opacity_group>();
    canvas_ = type_or_null<canvas>();
}

UiLayer::Parts UiLayer::parts_of(GameObject& object) const {
    Parts p;
    // Types are matched by the address of their TypeInfo. Of two components of one type the later
    // wins; of several pointer targets the first enabled one does. The dynamic_cast is left for
    // enabled components that match no known type.
    for (Component* c : object.components()) {
        if (c->destroyed()) continue;
        const TypeInfo* t = &c->type();
        if (t == rect_)
            p.rect = static_cast<rect_transform*>(c);
        else if (t == image_)
            p.picture = static_cast<image*>(c);
        else if (t == image_style_)
            p.picture_style = static_cast<image_style*>(c);
        else if (t == text_)
            p.text = static_cast<text_label*>(c);
        else if (t == text_style_)
            p.style = static_cast<text_style*>(c);
        else if (t == button_)
            p.press = static_cast<button*>(c);
        else if (t == button_style_)
            p.press_style = static_cast<button_style*>(c);
        else if (t == slider_)
            p.slide = static_cast<slider*>(c);
        else if (t == scrollbar_)
            p.scroll = static_cast<scrollbar*>(c);
        else if (t == slider_style_)
            p.slide_style = static_cast<slider_style*>(c);
        else if (t == opacity_)
            p.opacity = static_cast<opacity_group*>(c);
        else if (!p.target && c->enabled())
            if (auto* pt = dynamic_cast<PointerTarget*>(c)) p.target = pt;
    }
    return p;
}

Vec4 UiLayer::button_tint(GameObject& object, const Parts& parts) const {
    if (!parts.press || !parts.press->enabled()) return Vec4(1.0f);
    static const button_style defaults;
    const button_style& s = parts.press_style ? *parts.press_style : defaults;
    if (!parts.press->interactable) return s.disabled_color;
    for (const Capture& c : captures_) {
        if (c.control.get() != &object) continue;
        // hits_ is being refilled while this runs, so the test uses the previous layout. A pointer
        // that slid off its button stops showing it pressed but keeps its capture, so sliding back
        // shows it pressed again.
        if (const Hit* h = hit_in(drawn_hits_, c.at, c.pointer); h && h->control.get() == &object)
            return s.pressed_color;
    }
    if (hover_.get() == &object) return s.hover_color;
    return s.normal_color;
}

void UiLayer::build(UiDrawList& out, Vec2 screen, const TextureLoader& textures,
                    const std::function<void(UiDrawList&)>& under_overlays) {
    out.clear();
    // The finished layout has to move to drawn_hits_ before hits_ is cleared; the swap also reuses
    // the storage of both vectors.
    drawn_hits_.swap(hits_);
    hits_.clear();
    overrides_.clear();
    canvases_.clear();
    if (!canvas_) {
        if (under_overlays) under_overlays(out);
        return;
    }
    for (Component* c : world_.components_of(*canvas_)) {
        if (!c->is_active_and_enabled()) continue;
        // A canvas inside another canvas is drawn as part of the outer one.
        bool nested = false;
        for (const GameObject* p = c->game_object().parent(); p && !nested; p = p->parent())
            nested = p->get_component<canvas>() != nullptr;
        if (!nested) canvases_.push_back(c);
    }
    // By sort order, keeping scene order among equals. An insertion sort: there are a handful of
    // canvases, and std::stable_sort would take a temporary buffer from the heap every frame.
    auto order = [](const Component* c) { return static_cast<const canvas*>(c)->sort_order; };
    for (size_t i = 1; i < canvases_.size(); ++i) {
        Component* c = canvases_[i];
        size_t j = i;
        for (; j > 0 && order(canvases_[j - 1]) > order(c); --j) canvases_[j] = canvases_[j - 1];
        canvases_[j] = c;
    }
    bool under_done = false;
    for (Component* c : canvases_) {
        const canvas& cv = *static_cast<canvas*>(c);
        // The list is sorted, so at the first overlay every lower canvas is already drawn. With no
        // overlay the call after the loop does it instead.
        if (!under_done && cv.sort_order >= overlay_sort_order) {
            if (under_overlays) under_overlays(out);
            under_done = true;
        }
        const float scale = canvas_scale(screen, cv.reference_resolution, cv.match);
        const UiRect surface{0, 0, screen.x / scale, screen.y / scale};
        visit(c->game_object(), surface, scale, true, nullptr, false, textures, out);
    }
    if (!under_done && under_overlays) under_overlays(out);
}

// `parent` is in canvas units. `control` and `fingers_only` come from the nearest control above,
// so a picture inside a button counts as a hit on the button.
void UiLayer::visit(GameObject& object, const UiRect& parent, float scale, bool is_root, ObjectRef control,
                    bool fingers_only, const TextureLoader& textures, UiDrawList& out) {
    if (!object.active_in_hierarchy()) return;
    const Parts p = parts_of(object);
    // An object without an enabled rect_transform takes its parent's whole rectangle.
    UiRect rect = parent;
    if (!is_root && p.rect && p.rect->enabled()) {
        RectTransform t = p.rect->layout();
        // Anchors placed by a slider replace the object's own for this build. They are pushed
        // before the slider's children are visited, so the fill and handle below it find them.
        for (const Override& o : overrides_) {
            if (o.object == &object) {
                t.anchor_min = o.anchor_min;
                t.anchor_max = o.anchor_max;
            }
        }
        rect = layout_rect(t, parent);
    }
    const UiRect pixels{rect.x * scale, rect.y * scale, rect.w * scale, rect.h * scale};
    if (p.is_control()) {
        control = ObjectRef(&object);
        fingers_only = p.target && !p.target->takes_mouse();
    }

    // A slider's fill and handle follow its value.
    if (p.slide_style && (p.slide || p.scroll)) {
        const slider_style& s = *p.slide_style;
        const int axis = s.vertical ? 1 : 0;
        // Replaces the anchors on the slider's axis and copies the other axis from the part. The
        // rect_transform itself is not written, and a part that is unset or has none is skipped.
        auto place = [&](const ObjectRef& part, float lo, float hi) {
            const GameObject* o = part.get();
            const rect_transform* r = o ? o->get_component<rect_transform>() : nullptr;
            if (!r) return;
            Override ov{o, r->anchor_min, r->anchor_max};
            ov.anchor_min[axis] = lo;
            ov.anchor_max[axis] = hi;
            overrides_.push_back(ov);
        };
        if (p.slide) {
            const float span = p.slide->max - p.slide->min;
            // With min 0, max 10 and value 2.5, t is 0.25: the fill spans 0..0.25 and both handle
            // anchors sit at 0.25. An empty range gives 0 instead of dividing by zero.
            const float t = span != 0 ? std::clamp((p.slide->value - p.slide->min) / span, 0.0f, 1.0f) : 0.0f;
            place(s.fill, 0.0f, t);
            place(s.handle, t, t);
        } else {
            const float size = std::clamp(s.handle_size, 0.0f, 1.0f);
            // The handle travels over what its size leaves free: size 0.2 and value 0.5 give start
            // 0.4 and end 0.6, and value 1 ends exactly at 1.
            const float start = std::clamp(p.scroll->value, 0.0f, 1.0f) * (1.0f - size);
            place(s.handle, start, start + size);
        }
    }

    const bool grouped = p.opacity && p.opacity->enabled();
    // Pushed before the object's own picture and text, so the group's alpha covers them as well as
    // the children.
    if (grouped) out.push_opacity(p.opacity->alpha);
    bool blocks = p.is_control();
    if (p.picture && p.picture->enabled()) {
        UiImageStyle style;
        style.color = (p.picture_style ? p.picture_style->color : Vec4(1.0f)) * button_tint(object, p);
        if (p.picture_style) {
            style.fill = p.picture_style->fill_method;
            style.fill_origin = p.picture_style->fill_origin;
            style.border = p.picture_style->slice_border;
            style.border_scale = scale;
        }
        style.fill_amount = p.picture->fill_amount;
        if (!p.picture->sprite.empty() && textures) {
            auto& cached = sprite_cache_[p.picture];
            // The cache is keyed by component, so the path is compared to notice a changed sprite.
            // An id of 0 is not kept as an answer: the loader is asked again at the next build.
            if (cached.first != p.picture->sprite.path || cached.second == 0) {
                cached.first = p.picture->sprite.path;
                cached.second = textures(cached.first);
            }
            style.texture = cached.second;
        }
        out.add_image(pixels, style);
        // A picture blocks pointers unless its style says otherwise. A control blocks even without
        // a picture; text alone does not.
        blocks = blocks || !p.picture_style || p.picture_style->blocks_pointer;
    }
    if (p.text && p.text->enabled()) {
        static const text_style defaults;
        const text_style& s = p.style ? *p.style : defaults;
        out.add_text(pixels, p.text->text,
                     {s.font_size * scale, s.color, s.alignment, s.rich_text, s.wrap, s.line_spacing,
                      s.shadow_color, s.shadow_offset * scale});
    }
    // Cut to the clip in force, so parts scrolled out of view cannot be touched. The entry is
    // added even if add_image() dropped the picture as transparent, and before the children's,
    // which therefore win over it.
    if (blocks) hits_.push_back({pixels.intersect(out.clip()), control, fingers_only});

    const bool clips = p.rect && p.rect->enabled() && p.rect->clip_children;
    // Pushed after the object's own drawing and hit entry, so those are bound by the outer clips
    // only.
    if (clips) out.push_clip(pixels);
    for (GameObject* child : object.children())
        visit(*child, rect, scale, false, control, fingers_only, textures, out);
    if (clips) out.pop_clip();
    if (grouped) out.pop_opacity();
}

const UiLayer::Hit* UiLayer::hit_in(const std::vector<Hit>& hits, Vec2 at, int pointer) {
    const bool mouse = pointer == mouse_pointer_id;
    // A fingers-only entry does not stop the mouse: the search goes on to what lies beneath it.
    for (auto it = hits.rbegin(); it != hits.rend(); ++it)
        if (it->rect.contains(at) && !(mouse && it->fingers_only)) return &*it;
    return nullptr;
}

GameObject* UiLayer::control_at(Vec2 at) const {
    const Hit* h = hit_at(at);
    return h ? h->control.get() : nullptr;
}

bool UiLayer::covers(Vec2 at) const {
    return hit_at(at) != nullptr;
}

// Tries the centre of each rectangle that belongs to the control, its children's included, topmost
// first. A control is reported only if one of those centres is free, even when other parts of it
// show.
std::optional<Vec2> UiLayer::tap_point(const GameObject& control) const {
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
        if (it->control.get() != &control) continue;
        const Vec2 centre(it->rect.x + it->rect.w * 0.5f, it->rect.y + it->rect.h * 0.5f);
        if (control_at(centre) == &control) return centre;
    }
    return std::nullopt;
}

void UiLayer::drag(GameObject& control, Vec2 at) {
    const slider_style* s = control.get_component<slider_style>();
    if (!s) return;
    // The control's own rectangle is the last hit entry naming it as the control.
    const Hit* own = nullptr;
    // visit() records a control before its children, so the first entry naming it is its own
    // rectangle and later ones are parts such as the handle.
    for (const Hit& h : hits_)
        if (h.control.get() == &control) {
            own = &h;
            break;
        }
    if (!own || own->rect.empty()) return;
    // Screen y runs down while a vertical slider grows upward: with y 100, height 200 and the
    // pointer at 150, t is (300 - 150) / 200 = 0.75.
    const float t =
        s->vertical ? (own->rect.y + own->rect.h - at.y) / own->rect.h : (at.x - own->rect.x) / own->rect.w;
    if (auto* sl = control.get_component<slider>())
        sl->set_value(sl->min + std::clamp(t, 0.0f, 1.0f) * (sl->max - sl->min));
    if (auto* sb = control.get_component<scrollbar>()) sb->set_value(t);
}

bool UiLayer::pointer_down(int pointer, Vec2 at) {
    const Hit* h = hit_in(hits_, at, pointer);
    if (!h) return false;
    GameObject* control = h->control.get();
    // A picture that only blocks takes the press but makes no capture, so later moves and the lift
    // are judged by position alone.
    if (!control) return true;
    captures_.push_back({pointer, h->control, at});
    if (PointerTarget* t = pointer_target_of(*control)) t->pointer_down(pointer, at);
    // Does nothing without a slider_style; with one, the press already moves the value to the
    // pointer.
    drag(*control, at);
    return true;
}

bool UiLayer::pointer_move(int pointer, Vec2 at) {
    const Hit* over = hit_in(hits_, at, pointer);
    // The mouse's hover follows what is under it even while another control holds the capture.
    if (pointer == mouse_pointer_id) hover_ = over ? over->control : ObjectRef();
    for (Capture& c : captures_) {
        if (c.pointer != pointer) continue;
        c.at = at;
        GameObject* control = c.control.get();
        // The control is gone, but the gesture began on the UI, so it is still kept from the game.
        if (!control) return true;
        if (PointerTarget* t = pointer_target_of(*control)) t->pointer_move(pointer, at);
        drag(*control, at);
        return true;
    }
    return over != nullptr;
}

bool UiLayer::pointer_up(int pointer, Vec2 at) {
    for (size_t i = 0; i < captures_.size(); ++i) {
        if (captures_[i].pointer != pointer) continue;
        // Copied and erased before any callback runs, so the capture is already released when the
        // target or the button reacts.
        const ObjectRef held = captures_[i].control;
        captures_.erase(captures_.begin() + std::ptrdiff_t(i));
        GameObject* control = held.get();
        if (!control) return true;
        if (PointerTarget* t = pointer_target_of(*control)) t->pointer_up(pointer, at);
        // Sliding off before lifting cancels the click. Lifting over a child picture still counts,
        // as its entry names the button.
        if (auto* b = control->get_component<button>(); b && control_at(at) == control) b->click();
        return true;
    }
    return hit_in(hits_, at, pointer) != nullptr;
}

}  // namespace engine
