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
    // throws is logged with the enemy's path and the pass goes on.
    template <class Step>
    static void each_enemy(engine::World& world, Step&& step);

  private:
    engine::World& world_;
};

template <class Step>
void EnemyAISystem::each_enemy(engine::World& world, Step&& step) {
    const std::vector<engine::Component*>& enemies = world.components_of<EnemyAI>();
    Components record;
    record.deltaTime = world.time().delta();
    // By index: a step may add enemies (a wave switched on by a binding) and the list may grow.
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        engine::Component* c = enemies[i];
        if (!c->is_active_and_enabled()) continue;
        record.enemyAI = static_cast<EnemyAI*>(c);
        record.transform = &c->game_object();
        try {
            step(record);
        } catch (const std::exception& error) {
            world.log().error("EnemyAISystem: " + record.transform->path() + ": " + error.what());
        }
    }
}

void register_EnemyAISystem();

}  // namespace game
