#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/render/render_types.hpp"
#include "engine/render/ui_draw_list.hpp"

namespace engine {

class World;
class GameObject;
class Component;
struct TypeInfo;

// The UI of a world as the player sees and touches it: every canvas laid out and drawn into a
// UiDrawList (parents first, children on top, canvases by sort order), and pointers hit-tested
// against what was drawn, topmost first. A pointer that goes down on a control belongs to it
// until it lifts: on-screen controls get its down, moves and up; a button is clicked when the
// pointer lifts over the button it went down on; sliders and scrollbars follow the drag.
// Where a UI object is laid out on a screen of `screen` pixels (origin top left), through its own
// and its ancestors' rect_transforms up to the outermost canvas, whether shown or not; nullopt for
// an object outside every canvas.
std::optional<UiRect> ui_rect_on_screen(const GameObject& object, Vec2 screen);

class UiLayer {
  public:
    using TextureLoader = std::function<TextureId(const std::string& asset_path)>;

    explicit UiLayer(World& world);

    // `under_overlays` adds what goes above the scene's canvases but under the overlays
    // (canvases of `overlay_sort_order` and up); it is called once, even with no overlay.
    void build(UiDrawList& out, Vec2 screen, const TextureLoader& textures,
               const std::function<void(UiDrawList&)>& under_overlays = {});

    // Pointer events in window pixels (origin top left). Each returns true when the pointer is on
    // the UI, so the game should not also take it (a tap on a button is not a shot).
    bool pointer_down(int pointer, Vec2 at);
    bool pointer_move(int pointer, Vec2 at);
    bool pointer_up(int pointer, Vec2 at);

    // The control under a point in the last built layout, or nullptr (also when something that
    // is not a control covers the point).
    GameObject* control_at(Vec2 at) const;
    bool covers(Vec2 at) const;
    // A point where a tap reaches `control` in the last built layout (its own rectangle, not
    // covered by anything drawn above it), or nullopt when it is hidden or covered.
    std::optional<Vec2> tap_point(const GameObject& control) const;

  private:
    struct Hit {
        UiRect rect;
        ObjectRef control;          // empty: a picture that only blocks
        bool fingers_only = false;  // the mouse passes through (a look area)
    };
    struct Capture {
        int pointer;
        ObjectRef control;
        Vec2 at;
    };
    struct Override {
        const GameObject* object;
        Vec2 anchor_min, anchor_max;
    };
    struct Parts;

    void visit(GameObject& object, const UiRect& parent, float scale, bool is_root, ObjectRef control,
               bool fingers_only, const TextureLoader& textures, UiDrawList& out);
    Parts parts_of(GameObject& object) const;
    Vec4 button_tint(GameObject& object, const Parts& parts) const;
    void drag(GameObject& control, Vec2 at);
    const Hit* hit_at(Vec2 at) const { return hit_in(hits_, at, 0); }
    // What a pointer meets at a point: the mouse skips what is for fingers only.
    static const Hit* hit_in(const std::vector<Hit>& hits, Vec2 at, int pointer);

    World& world_;
    const TypeInfo *rect_, *image_, *image_style_, *text_, *text_style_, *button_, *button_style_, *slider_,
        *scrollbar_, *slider_style_, *opacity_, *canvas_;
    std::vector<Hit> hits_;
    std::vector<Hit> drawn_hits_;  // the layout before the one being built, for the button looks
    std::vector<Capture> captures_;
    std::vector<Override> overrides_;
    std::vector<Component*> canvases_;
    std::map<const Component*, std::pair<std::string, TextureId>> sprite_cache_;
    ObjectRef hover_;
};

}  // namespace engine
