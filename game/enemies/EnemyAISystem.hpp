#pragma once
// The one per-frame driver of the melee enemies: once per frame, after the frame steps and before
// the navigation agents move, one pass over every active EnemyAI runs its frame step.
//
// A dead enemy in the pass only has its health bar set to 0; the pass goes on to the next one. An
// enemy whose step fails is logged and skipped; the others are still updated.
#include <exception>
#include <string>

#include "engine/core/world.hpp"
#include "game/enemies/Components.hpp"
#include "game/enemies/EnemyAI.hpp"

namespace game {

class EnemyAISystem final : public engine::System {
  public:
    explicit EnemyAISystem(engine::World& world);
    ~EnemyAISystem() override;
    EnemyAISystem(const EnemyAISystem&) = delete;
    EnemyAISystem& operator=(const EnemyAISystem&) = delete;

    void run(engine::World& world, engine::Phase phase) override;

    // One pass: step(record) for every active and enabled EnemyAI, in storage order. A step that
    // throws is logged with the enemy's path and the pass goes on. Enemies switched on during the
    // pass may join it this frame or the next.
    template <class Step>
    static void each_enemy(engine::World& world, Step&& step);

  private:
    engine::World& world_;
};

template <class Step>
void EnemyAISystem::each_enemy(engine::World& world, Step&& step) {
    Components record;
    record.deltaTime = world.time().delta();
    auto run = [&](EnemyAI& enemy) {
        // Switched off by an earlier step of this pass: it takes no part.
        if (!enemy.is_active_and_enabled()) return;
        record.enemyAI = &enemy;
        record.transform = &enemy.game_object();
        try {
            step(record);
        } catch (const std::exception& error) {
            world.log().error("EnemyAISystem: " + record.transform->path() + ": " + error.what());
        }
    };
    // The storage's own walk: slots in memory order, the active state read beside each one. Each
    // enemy is stepped a few slots after it is met: when met, the part of its slot the step reads
    // is asked into the cache, and half-way, the waypoint it approaches (kept in a list of its own,
    // elsewhere in memory).
    constexpr std::size_t ahead = 8;
    EnemyAI* pending[ahead] = {};
    std::size_t met = 0;
    world.each_active<EnemyAI>([&](EnemyAI& enemy) {
        EnemyAI::prefetch_step(enemy);
        if (EnemyAI* half = pending[(met + ahead / 2) % ahead]) EnemyAI::prefetch_waypoint(*half);
        EnemyAI*& oldest = pending[met++ % ahead];
        if (oldest) run(*oldest);
        oldest = &enemy;
    });
    for (std::size_t k = 0; k < ahead; ++k)
        if (EnemyAI* e = pending[(met + k) % ahead]) run(*e);
}

void register_EnemyAISystem();

}  // namespace game
