#include "engine/kit/grow_over_time.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/registrar.hpp"
#include "engine/core/world.hpp"

namespace engine {

void grow_over_time::on_enable() {
    // The scene's scale is the full size; taken once, as every later size is a part of it.
    if (!captured_) {
        base_ = game_object().local_scale();
        captured_ = true;
    }
    age_ = 0.0f;
    apply(0.0f);
}

void grow_over_time::update() {
    if (age_ >= seconds) return;
    age_ += static_cast<float>(world().time().delta());
    apply(seconds > 0.0f ? std::min(age_ / seconds, 1.0f) : 1.0f);
}

void grow_over_time::apply(float k) {
    game_object().set_local_scale(base_ * (from + (to - from) * k));
}

void register_grow_over_time() {
    register_component<grow_over_time>("grow_over_time").HC_FIELD(from).HC_FIELD(to).HC_FIELD(seconds);
}

}  // namespace engine
