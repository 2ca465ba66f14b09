/*
 * Lets one pointer at a time drive a named stick. pointer_down records the start, and pointer_move
 * adds to the frame's drag; in stick mode it also publishes the offset from the start at once. A
 * look area waits for end_frame, which publishes the gathered drag. Lifting or disabling ends the
 * hold through release.
 */
#include "engine/controls/virtual_stick.hpp"

#include "engine/controls/controls_system.hpp"
#include "engine/controls/stick_math.hpp"
#include "engine/core/registrar.hpp"

namespace engine {

void virtual_stick::publish(Vec2 value) {
    value_ = value;
    InputSources& sources = ControlsSystem::of(world()).sources();
    if (source_ == 0) source_ = sources.new_source();
    sources.set_stick(stick, source_, value);
}

void virtual_stick::release() {
    pointer_ = no_pointer;
    frame_drag_ = Vec2(0.0f);
    value_ = Vec2(0.0f);
    if (source_ == 0) return;
    // Released by source, not by name, so a value written under an earlier `stick` name goes too.
    if (auto* controls = world().service<ControlsSystem>()) controls->sources().release(source_);
}

void virtual_stick::pointer_down(int pointer_id, Vec2 screen_pos) {
    // A second pointer is ignored during a hold, and the id no_pointer would read as not held.
    if (held() || pointer_id == no_pointer) return;
    pointer_ = pointer_id;
    origin_ = last_ = screen_pos;
    frame_drag_ = Vec2(0.0f);
    publish(Vec2(0.0f));
}

void virtual_stick::pointer_move(int pointer_id, Vec2 screen_pos) {
    if (!held() || pointer_id != pointer_) return;
    // Adding up the steps keeps the motion of several moves within one frame.
    frame_drag_ += screen_pos - last_;
    last_ = screen_pos;
    if (mode == Mode::stick) publish(stick_from_drag(screen_pos - origin_, radius, dead_zone));
}

void virtual_stick::pointer_up(int pointer_id, Vec2 screen_pos) {
    if (!held() || pointer_id != pointer_) return;
    last_ = screen_pos;
    release();
}

void virtual_stick::on_disable() {
    if (held()) release();
}

void virtual_stick::end_frame() {
    if (mode != Mode::look_area || !held()) return;
    const Vec2 drag = frame_drag_;
    // Emptied every frame, so a resting finger publishes 0 next time.
    frame_drag_ = Vec2(0.0f);
    publish(stick_from_drag(drag, radius, dead_zone));
}

void register_virtual_stick() {
    register_enum<virtual_stick::Mode>("virtual_stick_mode", {{"stick", virtual_stick::Mode::stick},
                                                              {"look_area", virtual_stick::Mode::look_area}});
    register_component<virtual_stick>("virtual_stick")
        .HC_FIELD(stick)
        .HC_FIELD(radius)
        .HC_FIELD(dead_zone)
        .HC_FIELD(mode);
}

}  // namespace engine
