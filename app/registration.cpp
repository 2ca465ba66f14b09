/*
 * Runs the registration functions of the engine modules, the game and the save-failure notice in a
 * fixed order, at most once per process: a repeated call returns at the guard.
 */
#include "app/runtime.hpp"
#include "app/save_failure_notice.hpp"
#include "engine/ads/ads.hpp"
#include "engine/anim/anim.hpp"
#include "engine/audio/audio.hpp"
#include "engine/controls/register_controls.hpp"
#include "engine/kit/kit.hpp"
#include "engine/nav/navigation_system.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render_components.hpp"
#include "engine/ui/ui.hpp"
#include "game/register_game.hpp"

namespace app {

void register_all_components() {
    static bool done = false;
    if (done) return;
    // Set before the list runs, so a call made from inside a registration returns instead of
    // starting over.
    done = true;
    engine::register_ui_components();
    engine::register_audio_components();
    engine::register_controls_components();
    engine::register_nav_components();
    engine::register_physics_components();
    engine::register_anim_components();
    engine::register_kit_components();
    engine::register_render_components();
    engine::register_ads_components();
    game::register_game_components();
    register_save_failure_notice();
}

}  // namespace app
