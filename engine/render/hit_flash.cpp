/*
 * Makes renderers glow and fade by writing one shared value into their `flash` field. flash()
 * gathers the handles once and applies full strength; update() counts `left_` down and applies
 * what remains. Handles that no longer resolve are skipped.
 */
#include "engine/render/hit_flash.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/registrar.hpp"
#include "engine/core/world.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"

namespace engine {

void hit_flash::flash() {
    if (!gathered_) {
        std::vector<mesh_renderer*> found;
        game_object().get_components_in_children(found, true);
        renderers_.assign(found.begin(), found.end());
        std::vector<skinned_mesh_renderer*> bodies;
        game_object().get_components_in_children(bodies, true);
        skinned_.assign(bodies.begin(), bodies.end());
        gathered_ = true;
    }
    // The floor lets a flash start even when `seconds` is zero or negative; update() uses the same
    // floor so it never divides by zero.
    left_ = std::max(seconds, 1e-3f);
    apply(1.0f);
}

void hit_flash::update() {
    if (left_ <= 0.0f) return;
    left_ -= world().time().delta();
    // With `seconds` 0.18 and 0.09 left the strength is 0.5. The last step writes an exact zero,
    // so no glow stays behind.
    apply(left_ > 0.0f ? left_ / std::max(seconds, 1e-3f) : 0.0f);
    if (left_ <= 0.0f) left_ = 0.0f;
}

void hit_flash::apply(float strength) {
    const Vec4 glow(Vec3(color) * strength, 0.0f);
    for (const Handle<mesh_renderer>& h : renderers_)
        if (mesh_renderer* r = h.get()) r->flash = glow;
    for (const Handle<skinned_mesh_renderer>& h : skinned_)
        if (skinned_mesh_renderer* r = h.get()) r->flash = glow;
}

void register_hit_flash() {
    register_component<hit_flash>("hit_flash")
        .HC_FIELD(color)
        .HC_FIELD(seconds)
        .op("HitFlash", &hit_flash::flash);
}

}  // namespace engine
