/*
 * Polls the boss once a second from start() and, on the first check that finds its health low
 * enough, switches the scene over to the jump cut scene in one pass. CheckingForJump() does the
 * whole change and sets once, which makes later checks return early. revert() brings back the
 * objects and the camera that were switched off. References that are unset or gone are skipped one
 * by one, so a scene may leave some of them empty.
 */
#include "game/player/DURAROZOD_jump.hpp"

#include "engine/core/registrar.hpp"
#include "game/enemies/EnemyAI.hpp"
#include "game/player/PlayerManager.hpp"
#include "game/player/PowerButton.hpp"

namespace game {

namespace {

constexpr float check_every = 1.0f;
constexpr float boss_walk_speed = 4.0f;
constexpr float boss_run_speed = 8.0f;
constexpr float refilled_bar = 60.0f;

void show(const engine::ObjectRef& o, bool on) {
    if (engine::GameObject* g = o.get()) g->set_active(on);
}

// Copies the position only; the rotation stays, and nothing moves unless both objects exist.
void move_to(const engine::ObjectRef& what, const engine::ObjectRef& where) {
    engine::GameObject* w = what.get();
    engine::GameObject* to = where.get();
    if (w && to) w->set_position(to->position());
}

}  // namespace

void DURAROZOD_jump::start() {
    invoke_repeating("CheckingForJump", check_every, check_every);
}

void DURAROZOD_jump::CheckingForJump() {
    EnemyAI* boss = enemyAI.get();
    // A boss gone or dead is past its cut scene: resetting it would bring a corpse back to life.
    if (once || !boss || boss->isDie || boss->health <= 0) return;
    // The comparison is strict: with minHealthForJump at 50, a boss at 50 is left alone and one at
    // 49 starts the cut scene.
    if (!(minHealthForJump > static_cast<float>(boss->health))) return;

    // The engine's sound is not positional: the camera carries no listener to switch.
    if (engine::camera* c = mainCam.get()) c->game_object().set_active(false);
    show(hud, false);

    // These writes put the boss's AI back to an undisturbed patrol at its starting point for the
    // next phase. Health is not among them, so the boss keeps what it had left.
    boss->isPlayerDetect = false;
    boss->enemyAIState = EnemyAI::EnemyAIState::Patrol;
    if (engine::GameObject* p = enemyPoint.get()) boss->game_object().set_position(p->position());
    boss->isHit = false;
    boss->isDie = false;
    boss->detectOnce = false;
    boss->navWalkSpeed = boss_walk_speed;
    boss->navRunSpeed = boss_run_speed;
    boss->isHitByPower = false;
    boss->attackDelay = false;

    show(enemies, false);

    if (PlayerManager* m = playerManager.get()) {
        // This flag is what PlayerManager::RagePower() tests, so the rage can be released without
        // waiting for a recharge to finish.
        m->isPowerFull = true;
        // A recharge still running would pull the refilled bar back down and end it later.
        if (PowerButton* b = m->powerButton.get()) b->stop_all_routines();
    }
    if (engine::slider* s = slider.get()) s->set_value(refilled_bar);

    if (engine::animator* a = animatorPlayer.get()) a->set_bool("IsGrounded", true);

    move_to(point1, point1New);
    move_to(point2, point2New);

    // Matched by the set_down() at the start of revert().
    if (engine::virtual_button* b = buttonHandler.get()) b->set_up();

    show(cutsceneObject, true);
    show(GamePlayObjects, false);
    show(player, false);
    if (engine::timeline_player* t = JumpCutScene.get()) t->play();

    // The repeating check keeps running after this, but returns at the guard above. Nothing here
    // clears the flag, so the change happens once for each component.
    once = true;
}

// Undoes only the hiding: the boss's reset, the moved points and once stay as CheckingForJump()
// left them.
void DURAROZOD_jump::revert() {
    if (engine::virtual_button* b = buttonHandler.get()) b->set_down();
    show(GamePlayObjects, true);
    show(enemies, true);
    show(player, true);
    if (engine::camera* c = mainCam.get()) c->game_object().set_active(true);
    show(hud, true);
}

void register_DURAROZOD_jump() {
    engine::register_component<DURAROZOD_jump>("DURAROZOD_jump")
        .HC_FIELD(JumpCutScene)
        .HC_FIELD(enemyAI)
        .HC_FIELD(minHealthForJump)
        .HC_FIELD(cutsceneObject)
        .HC_FIELD(GamePlayObjects)
        .HC_FIELD(enemies)
        .HC_FIELD(player)
        .HC_FIELD(hud)
        .HC_FIELD(enemyPoint)
        .HC_FIELD(point1)
        .HC_FIELD(point2)
        .HC_FIELD(point1New)
        .HC_FIELD(point2New)
        .HC_FIELD(playerManager)
        .HC_FIELD(slider)
        .HC_FIELD(animatorPlayer)
        .HC_FIELD(buttonHandler)
        .HC_FIELD(mainCam)
        .HC_FIELD(once)
        .HC_OP(CheckingForJump)
        .HC_OP(revert);
}

}  // namespace game
