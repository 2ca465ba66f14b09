/*
 * Turns the player's sticks and jump button into calls on the hero controller and the camera, then
 * settles the camera's state. Both are reached through handles that start() fills in, and each use
 * checks for null, so one works without the other.
 */
#include "engine/kit/third_person_input.hpp"

#include "engine/kit/hero_controller.hpp"
#include "engine/kit/third_person_camera.hpp"
#include "engine/kit/third_person_input_fields.hpp"

namespace engine {

void third_person_input::resolve() {
    if (!controller) controller = get_component<hero_controller>();
    if (!camera) camera = world().find_object_of_type<third_person_camera>();
    hero_controller* c = controller.get();
    third_person_camera* cam = camera.get();
    // A camera already set on the controller is kept.
    if (c && cam && !c->camera) c->camera = &cam->game_object();
}

void third_person_input::start() {
    resolve();
}

void third_person_input::update() {
    if (!lock_input) read_input();
    if (third_person_camera* cam = camera.get()) {
        const std::string_view state = camera_state();
        // The names are compared first so that a string is built only for a change. change_state()
        // ignores a state the camera lacks, so that one is requested again on each update.
        if (cam->current_state != state) cam->change_state(std::string(state));
    }
}

void third_person_input::read_input() {
    const InputState& in = world().input();
    if (hero_controller* c = controller.get()) {
        c->input = in.stick(move_stick);
        if (in.button_down(jump_button)) c->jump();
    }
    if (third_person_camera* cam = camera.get()) cam->look(in.stick(look_stick), world().time().delta());
}

std::string_view third_person_input::camera_state() const {
    if (!custom_camera_state.empty()) return custom_camera_state;
    const hero_controller* c = controller.get();
    const third_person_camera* cam = camera.get();
    if (c && cam && c->strafing() && cam->has_state("Strafing")) return "Strafing";
    return default_camera_state();
}

void register_third_person_input() {
    auto r = register_component<third_person_input>("third_person_input");
    add_third_person_input_fields(r);
}

}  // namespace engine
