/*
 * Judges after each measured frame whether the game is still being played, and keeps the first
 * reason it was not. The constructor notes the hero, the added enemies and the current end of the
 * log; each later check compares the world with those. Once a fault is set, frames are still
 * counted but no longer examined. The enemy counts are computed afresh on each call, so they can
 * also be read after the run.
 */
#include "bench/city/live_game.hpp"

#include <cstdio>
#include <glm/geometric.hpp>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "game/enemies/EnemyAI.hpp"
#include "game/enemies/Fat.hpp"
#include "game/enemies/ShootingAI.hpp"

namespace bench_city {

// The first matching component decides, and an object with none of them counts as standing.
bool enemy_down(const engine::GameObject& enemy) {
    if (const auto* thug = enemy.get_component<game::EnemyAI>())
        return thug->enemyAIState == game::EnemyAI::EnemyAIState::Death;
    if (const auto* brute = enemy.get_component<game::Fat>())
        return brute->fatState == game::Fat::FatState::Death;
    if (const auto* gunman = enemy.get_component<game::ShootingAI>()) return gunman->is_dead();
    if (const auto* kit = enemy.get_component<engine::character>()) return kit->dead();
    return false;  // the pursuer takes no damage
}

LiveGame::LiveGame(engine::World& world, std::vector<engine::ObjectRef> enemies)
    : world_(world), hero_(engine::hero_controller::instance(world)), enemies_(std::move(enemies)) {
    // Lines logged before this point are skipped, or the message from loading the level itself
    // would count as its end.
    log_seen_ = world_.log().lines().size();
    if (!hero_) fail("the level has no hero");
}

void LiveGame::fail(const std::string& why) {
    // Several checks can fail in one frame; only the first is kept, so the order in after_frame
    // decides which is reported.
    if (fault_.empty()) fault_ = why + " (measured frame " + std::to_string(frames_) + ")";
}

void LiveGame::after_frame() {
    ++frames_;
    if (!fault_.empty()) return;
    const float scale = world_.time().time_scale();
    if (scale != 1.0f) {
        char text[48];
        std::snprintf(text, sizeof text, "time scale %g, paused or over", scale);
        fail(text);
    }
    const engine::hero_controller* hero = hero_.get();
    // A different current hero counts as a loss too, even if the old one still exists.
    if (!hero || hero != engine::hero_controller::instance(world_))
        fail("the hero left the game");
    else if (hero->dead())
        fail("the hero died");
    // log_seen_ carries over between frames, so a line is examined once. This relies on the log
    // only growing.
    const auto& lines = world_.log().lines();
    for (; log_seen_ < lines.size(); ++log_seen_) {
        const std::string& line = lines[log_seen_];
        if (line.find(": game over") != std::string::npos ||
            line.find(": mission complete") != std::string::npos ||
            line.find("\" loaded") != std::string::npos)
            fail("the level ended: " + line);
    }
    // With no added enemies this compares 0 with 0 and passes. The test also keeps the unsigned
    // subtraction below from wrapping.
    if (const std::size_t n = enemies_in_play(); n < enemies_.size())
        fail(std::to_string(enemies_.size() - n) + " of " + std::to_string(enemies_.size()) +
             " enemies down or gone");
}

std::size_t LiveGame::enemies_in_play() const {
    std::size_t n = 0;
    for (const engine::ObjectRef& ref : enemies_) {
        const engine::GameObject* e = ref.get();
        if (e && e->active_in_hierarchy() && !enemy_down(*e)) ++n;
    }
    return n;
}

std::size_t LiveGame::enemies_near_hero(float radius) const {
    const engine::hero_controller* hero = hero_.get();
    if (!hero) return 0;
    const engine::Vec3 at = hero->game_object().position();
    std::size_t n = 0;
    for (const engine::ObjectRef& ref : enemies_) {
        const engine::GameObject* e = ref.get();
        // The distance includes height, and an enemy exactly at the radius counts.
        if (e && e->active_in_hierarchy() && !enemy_down(*e) && glm::distance(e->position(), at) <= radius)
            ++n;
    }
    return n;
}

}  // namespace bench_city
