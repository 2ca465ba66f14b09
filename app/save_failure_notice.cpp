/*
 * Tells the player about a failure to save, with a banner holding a title, a detail text and an OK
 * button, at most once per world. show_save_failure checks a flag kept as a world service, so a
 * second world has its own, then has the banner built and switches it on. The button reaches the
 * notice component through a binding to its "Close" operation, which register_save_failure_notice
 * declares.
 */
#include "app/save_failure_notice.hpp"

#include "engine/core/registrar.hpp"
#include "engine/core/world.hpp"
#include "engine/render/button_style.hpp"
#include "engine/render/canvas.hpp"
#include "engine/render/image_style.hpp"
#include "engine/render/rect_transform.hpp"
#include "engine/render/text_style.hpp"
#include "engine/ui/ui.hpp"

namespace app {

namespace {

struct Shown {
    bool once = false;
};

// One point serves as both anchors and pivot, so the size is fixed and position is the offset from
// that point of the parent. For the Ok button, {1.0, 0.5} with {-20, 0} puts its right edge 20
// inside the banner's right edge.
void place(engine::GameObject& o, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size) {
    auto* r = o.add_component<engine::rect_transform>();
    r->anchor_min = r->anchor_max = r->pivot = anchor;
    r->position = position;
    r->size = size;
}

void add_text(engine::GameObject& o, const char* text, float size, engine::Vec4 color) {
    o.add_component<engine::text_label>()->set_text(text);
    auto* style = o.add_component<engine::text_style>();
    style->font_size = size;
    style->color = color;
    style->alignment = engine::TextAlign::middle_center;
}

engine::GameObject* make_banner(engine::World& world) {
    engine::GameObject* root = world.create_object("SaveFailure", engine::persistent_scene, nullptr, false);
    // Above the scenes' canvases and the load-failure notice, under the full-screen advert.
    root->add_component<engine::canvas>()->sort_order = 95;
    auto* notice = root->add_component<save_failure_notice>();

    engine::GameObject* banner = world.create_object("Banner", engine::persistent_scene, root, false);
    place(*banner, {0.5f, 1.0f}, {0, -16}, {1180, 150});
    banner->add_component<engine::image>();
    banner->add_component<engine::image_style>()->color = {0.45f, 0.08f, 0.08f, 0.94f};

    engine::GameObject* title = world.create_object("Title", engine::persistent_scene, banner, false);
    // The shift of -80 leaves room for the button: in the 1180 wide banner the text spans 30 to
    // 990, and the button spans 1010 to 1160.
    place(*title, {0.5f, 1.0f}, {-80, -12}, {960, 52});
    add_text(*title, save_failure_title, 32, {1.0f, 0.9f, 0.4f, 1.0f});
    engine::GameObject* detail = world.create_object("Detail", engine::persistent_scene, banner, false);
    place(*detail, {0.5f, 0.0f}, {-80, 14}, {960, 70});
    add_text(*detail, save_failure_detail, 20, engine::Vec4(1.0f));

    engine::GameObject* ok = world.create_object("Ok", engine::persistent_scene, banner, false);
    place(*ok, {1.0f, 0.5f}, {-20, 0}, {150, 70});
    ok->add_component<engine::image>();
    ok->add_component<engine::image_style>()->color = {0.18f, 0.32f, 0.62f, 1.0f};
    ok->add_component<engine::button_style>()->pressed_color = {0.6f, 0.6f, 0.6f, 1.0f};
    auto* b = ok->add_component<engine::button>();
    engine::Binding close;
    close.target = engine::ObjectRef(root);
    close.target_path = "/SaveFailure";
    close.type = &notice->type();
    // The name must match the one given to .op in register_save_failure_notice, and ArgKind::none
    // fits Close, which takes no argument.
    close.operation = close.type->find_operation("Close", engine::ArgKind::none);
    b->on_click.bindings.push_back(close);
    engine::GameObject* label = world.create_object("Label", engine::persistent_scene, ok, false);
    add_text(*label, "OK", 28, engine::Vec4(1.0f));

    // Comes last, when the children and the button's binding are all in place.
    world.activate({root});
    return root;
}

}  // namespace

void save_failure_notice::Close() {
    // The object is switched off, not destroyed, and the flag in Shown stays set, so the banner
    // does not come back in this world.
    game_object().set_active(false);
}

void show_save_failure(engine::World& world) {
    auto* shown = world.service<Shown>();
    if (!shown) shown = &world.emplace_service<Shown>();
    if (shown->once) return;
    // Set before the banner is built, so a further call made during that work returns at once.
    shown->once = true;
    world.log().warning(std::string("preferences: the player is told: ") + save_failure_title);
    make_banner(world)->set_active(true);
}

void register_save_failure_notice() {
    engine::register_component<save_failure_notice>("save_failure_notice")
        .op("Close", &save_failure_notice::Close);
}

}  // namespace app
