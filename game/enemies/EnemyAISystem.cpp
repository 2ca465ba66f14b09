#include "game/enemies/EnemyAISystem.hpp"

#include "engine/core/installers.hpp"

namespace game {

namespace {
// Before the navigation agents step (order 50), so this frame's destinations and speeds move them.
constexpr int pass_order = 40;
}  // namespace

EnemyAISystem::EnemyAISystem(engine::World& world) : world_(world) {
    world_.add_system(engine::Phase::batched, this, pass_order);
}

EnemyAISystem::~EnemyAISystem() {
    world_.remove_system(this);
}

void EnemyAISystem::run(engine::World& world, engine::Phase) {
    each_enemy(world, [](Components& enemy) { enemy.FrameStep(); });
}

void register_EnemyAISystem() {
    engine::add_world_installer("enemies",
                                [](engine::World& world) { world.emplace_service<EnemyAISystem>(world); });
}

}  // namespace game
