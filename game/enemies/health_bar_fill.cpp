#include "game/enemies/health_bar_fill.hpp"

#include <cmath>

#include "engine/core/registrar.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/ui.hpp"

namespace game {

namespace {

// Every bar looks for the same camera: while there is none, one search of the whole world serves
// them all, at most every half second of frames, instead of each bar walking the world each frame.
struct CameraSearch {
    static constexpr uint64_t frames_between = 30;
    uint64_t searched_at = 0;
    bool searched = false;
    engine::ObjectRef found;
};

engine::ObjectRef main_camera(engine::World& world) {
    auto* search = world.service<CameraSearch>();
    if (!search) search = &world.emplace_service<CameraSearch>();
    const uint64_t now = world.time().frame();
    if (!search->found && (!search->searched || now >= search->searched_at + CameraSearch::frames_between)) {
        search->found = engine::ObjectRef(world.find_with_tag("MainCamera"));
        search->searched = true;
        search->searched_at = now;
    }
    return search->found;
}

}  // namespace

void health_bar_fill::late_update() {
    engine::GameObject* f = fill.get();
    const engine::slider* s = slider.get();
    if (f && s) {
        const float range = s->max - s->min;
        float share = range > 0.0f ? (s->value - s->min) / range : 0.0f;
        share = share > 0.0f ? (share < 1.0f ? share : 1.0f) : 0.0f;
        f->set_active(share > 0.0f);
        if (share > 0.0f) {
            const engine::Vec3 scale = f->local_scale();
            f->set_local_scale(engine::Vec3(width * share, scale.y, scale.z));
            const engine::Vec3 p = f->local_position();
            f->set_local_position(engine::Vec3(-0.5f * width * (1.0f - share), p.y, p.z));
        }
    }
    if (!face_camera) return;
    // Found again only when the camera it had is gone.
    if (!camera_) camera_ = main_camera(world());
    if (const engine::GameObject* cam = camera_.get()) {
        const engine::Vec3 to = cam->position() - game_object().position();
        if (to.x * to.x + to.z * to.z > 1e-8f)
            game_object().set_rotation(glm::angleAxis(std::atan2(to.x, to.z), engine::Vec3(0, 1, 0)));
    }
}

void register_health_bar_fill() {
    engine::register_component<health_bar_fill>("health_bar_fill")
        .HC_FIELD(slider)
        .HC_FIELD(fill)
        .HC_FIELD(width)
        .HC_FIELD(face_camera);
}

}  // namespace game
