/*
 * Turns pointers and direct calls into one press of a named input. The pointer list records who is
 * on the button, and down_ lets write run only on a change between up and down. When the last
 * listed pointer lifts, pointer_up ends in set_up.
 */
#include "engine/controls/virtual_button.hpp"

#include <algorithm>

#include "engine/controls/controls_system.hpp"
#include "engine/core/registrar.hpp"

namespace engine {

void virtual_button::write(bool down) {
    // A release accepts that the world has no controls service; it then only clears down_.
    ControlsSystem* controls = down ? &ControlsSystem::of(world()) : world().service<ControlsSystem>();
    down_ = down;
    if (!controls) return;
    InputSources& sources = controls->sources();
    if (source_ == 0) source_ = sources.new_source();
    // Releasing the whole source also lets go of a name the button held before `button` changed.
    if (down)
        sources.set_button(button, source_, true);
    else
        sources.release(source_);
}

void virtual_button::set_down() {
    if (!down_) write(true);
}

void virtual_button::set_up() {
    // Forgetting the pointers first makes their later pointer_up calls return early.
    pointer_count_ = 0;
    if (down_) write(false);
}

void virtual_button::pointer_down(int pointer_id, Vec2) {
    const auto end = pointers_.begin() + pointer_count_;
    // A repeated id is stored once, so a single lift removes it.
    if (std::find(pointers_.begin(), end, pointer_id) == end && pointer_count_ < max_pointers)
        pointers_[pointer_count_++] = pointer_id;
    set_down();
}

void virtual_button::pointer_move(int, Vec2) {}

void virtual_button::pointer_up(int pointer_id, Vec2) {
    const auto end = pointers_.begin() + pointer_count_;
    const auto it = std::find(pointers_.begin(), end, pointer_id);
    if (it == end) return;
    // Closes the gap: with 4, 7, 9 held and 7 lifting, 9 moves into its place and the count drops
    // to 2.
    std::copy(it + 1, end, it);
    --pointer_count_;
    if (pointer_count_ == 0) set_up();
}

void virtual_button::on_disable() {
    set_up();
}

void register_virtual_button() {
    register_component<virtual_button>("virtual_button").HC_FIELD(button).HC_OP(set_down).HC_OP(set_up);
}

}  // namespace engine
