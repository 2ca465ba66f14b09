/*
 * Builds, shows and hides the screen that stands in for a failed scene change. show_load_failure
 * logs the reason, takes the notice from a holder kept as a world service, builds it if there is
 * none, and activates it. The button on it is bound to BackToMenu, which hides the notice and
 * loads the main menu, leaving the objects in place for the next failure.
 */
#include "game/loading/load_failure_notice.hpp"

#include "engine/core/registrar.hpp"
#include "engine/core/world.hpp"
#include "engine/render/button_style.hpp"
#include "engine/render/canvas.hpp"
#include "engine/render/image_style.hpp"
#include "engine/render/rect_transform.hpp"
#include "engine/render/text_style.hpp"
#include "engine/scene/scene.hpp"

namespace game {

namespace {

// Kept as a world service so that each world has its own notice and later failures find the one
// already built.
struct NoticeHolder {
    engine::Handle<load_failure_notice> notice;
};

void place(engine::GameObject& o, engine::Vec2 position, engine::Vec2 size) {
    auto* r = o.add_component<engine::rect_transform>();
    // Anchors and pivot at the centre make positions offsets from the middle of the parent. The
    // message, 80 high at 60, covers 20 to 100 and the button at -60 covers -100 to -20, which
    // leaves a gap of 40 between them.
    r->anchor_min = r->anchor_max = r->pivot = {0.5f, 0.5f};
    r->position = position;
    r->size = size;
}

engine::text_label* add_text(engine::GameObject& o, const std::string& text, float size) {
    auto* label = o.add_component<engine::text_label>();
    label->set_text(text);
    auto* style = o.add_component<engine::text_style>();
    style->font_size = size;
    style->alignment = engine::TextAlign::middle_center;
    return label;
}

// Builds the whole tree before activating its root, so the button's binding and the message handle
// are set by the time the notice comes alive.
load_failure_notice* make_notice(engine::World& world) {
    engine::GameObject* root = world.create_object("LoadFailure", engine::persistent_scene, nullptr, false);
    root->add_component<engine::canvas>()->sort_order = 90;
    root->add_component<engine::image>();
    root->add_component<engine::image_style>()->color = {0.02f, 0.03f, 0.06f, 0.96f};
    auto* notice = root->add_component<load_failure_notice>();

    engine::GameObject* message = world.create_object("Message", engine::persistent_scene, root, false);
    place(*message, {0, 60}, {1100, 80});
    notice->message = add_text(*message, load_failure_text, 34);

    engine::GameObject* menu = world.create_object("Menu", engine::persistent_scene, root, false);
    place(*menu, {0, -60}, {320, 80});
    menu->add_component<engine::image>();
    menu->add_component<engine::image_style>()->color = {0.18f, 0.32f, 0.62f, 1.0f};
    menu->add_component<engine::button_style>()->pressed_color = {0.6f, 0.6f, 0.6f, 1.0f};
    auto* b = menu->add_component<engine::button>();
    engine::Binding back;
    back.target = engine::ObjectRef(root);
    back.target_path = "/LoadFailure";
    back.type = &notice->type();
    // The operation is looked up by name on the registered type, so the string must match the one
    // in register_load_failure_notice, and that registration has to run before the first notice is
    // made.
    back.operation = back.type->find_operation("BackToMenu", engine::ArgKind::none);
    b->on_click.bindings.push_back(back);
    engine::GameObject* label = world.create_object("Label", engine::persistent_scene, menu, false);
    add_text(*label, "MAIN MENU", 28);

    world.activate({root});
    return notice;
}

}  // namespace

void load_failure_notice::BackToMenu() {
    game_object().set_active(false);
    // The time scale is global to the world and would carry over into the menu if the level had
    // been paused or slowed.
    world().time().set_time_scale(1);
    if (auto* scenes = world().service<engine::SceneManager>()) scenes->load("MainMenu");
}

void show_load_failure(engine::World& world, const std::string& why) {
    world.log().error("scene change failed: " + why);
    auto* holder = world.service<NoticeHolder>();
    if (!holder) holder = &world.emplace_service<NoticeHolder>();
    // The handle is empty on first use and also if the notice object has since been destroyed;
    // both cases build a new one.
    load_failure_notice* notice = holder->notice.get();
    if (!notice) {
        notice = make_notice(world);
        holder->notice = engine::Handle<load_failure_notice>(notice);
    }
    // Needed for a reused notice, which BackToMenu left inactive.
    notice->game_object().set_active(true);
}

void register_load_failure_notice() {
    engine::register_component<load_failure_notice>("load_failure_notice")
        .HC_FIELD(message)
        .HC_OP(BackToMenu);
}

}  // namespace game
