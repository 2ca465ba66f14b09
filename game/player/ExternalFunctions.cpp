/*
 * Drives the hero's extra moves by writing animator bools and tuning the controller's drag,
 * airborne speed and gravity. start() looks up the components and parameter ids that the other
 * methods use. update() then puts the air moves back to their ground state on every grounded
 * frame, while Flying() and the event methods change them in between. Rage runs from RagePowerOn()
 * to RagePowerOff(), with the player's input locked for that time.
 */
#include "game/player/ExternalFunctions.hpp"

#include "engine/core/registrar.hpp"
#include "game/common/objects.hpp"

namespace game {

void ExternalFunctions::start() {
    anim = get_component<engine::animator>();
    aud = get_component<engine::audio_source>();
    ShooterInput = get_component<engine::third_person_input>();
    TPController = get_component<engine::hero_controller>();
    capsuleCollider = get_component<engine::capsule_collider>();
    // Without an animator the ids stay at -1; the methods that use them test anim first.
    if (engine::animator* a = anim.get()) {
        p_grounded_ = a->parameter_id("IsGrounded");
        p_gliding_ = a->parameter_id("gliding");
        p_stomp_ = a->parameter_id("Stomp");
        p_ahh_ = a->parameter_id("Ahh");
    }
}

void ExternalFunctions::set_drag(float drag) {
    if (engine::hero_controller* c = TPController.get())
        if (engine::body* b = c->rigidbody()) b->set_drag(drag);
}

void ExternalFunctions::update() {
    engine::animator* a = anim.get();
    // This runs on every grounded frame, not just on landing, so a glide or stomp bool set on the
    // ground is cleared by the next update.
    if (a && a->get_bool(p_grounded_)) {
        a->set_bool(p_gliding_, false);
        set_drag(0);
        set_shown(jumpButton1, true);
        set_shown(jumpButton2, false);
        a->set_bool(p_stomp_, false);
        // An absolute value, unlike the steps of 15 in Flying(): a glide begun at 9 runs at 24,
        // and landing in the middle of it still ends at 9.
        if (engine::hero_controller* c = TPController.get()) c->airborne_speed = 9;
        if (engine::capsule_collider* cc = capsuleCollider.get()) cc->set_axis(1);
    } else {
        // A missing animator also ends up here and counts as being in the air.
        set_shown(jumpButton1, false);
        set_shown(jumpButton2, true);
    }
}

void ExternalFunctions::Flying() {
    engine::animator* a = anim.get();
    // Gliding can be toggled only in the air and not during a stomp, whose dive the added drag
    // would slow.
    if (!a || a->get_bool(p_grounded_) || a->get_bool(p_stomp_)) return;
    engine::hero_controller* c = TPController.get();
    if (a->get_bool(p_gliding_)) {
        a->set_bool(p_gliding_, false);
        set_drag(0);
        // Takes back exactly what the other branch added, so toggling twice in one jump leaves the
        // speed unchanged.
        if (c) c->airborne_speed -= 15;
    } else {
        a->set_bool(p_gliding_, true);
        set_drag(5);
        if (c) c->airborne_speed += 15;
    }
}

void ExternalFunctions::OnHitGround() {
    // The spawner makes one dust cloud each time it is switched on.
    set_shown(ParticleEffectSpawnPoint, true);
    // Switched off again at once, so that the next landing is a new switch-on.
    set_shown(ParticleEffectSpawnPoint, false);
}

void ExternalFunctions::RagePowerOn() {
    set_shown(RagePowerParticle, true);
    if (engine::audio_source* s = aud.get()) {
        // play_one_shot() is given no sound, so the clip has to be set before it.
        s->clip = RageSound;
        s->play_one_shot();
    }
    IsRageModeOn = true;
    if (engine::third_person_input* in = ShooterInput.get()) in->lock_input = true;
    // The lock is a flag on another component; the movement already stored in the controller is
    // cleared separately so that the hero does not keep walking through the roar.
    if (engine::hero_controller* c = TPController.get()) c->input = engine::Vec2(0, 0);
}

void ExternalFunctions::RagePowerOff() {
    IsRageModeOn = false;
    if (engine::third_person_input* in = ShooterInput.get()) in->lock_input = false;
}

void ExternalFunctions::Stomp() {
    // The strong pull lasts until OnHItGroundAfterStomp() sets -10. update() clears the stomp bool
    // on the ground but does not touch the gravity.
    if (engine::hero_controller* c = TPController.get()) c->extra_gravity = -100;
}

void ExternalFunctions::OnHItGroundAfterStomp() {
    if (engine::hero_controller* c = TPController.get()) c->extra_gravity = -10;
    set_shown(StompParticle, true);
    if (engine::animator* a = anim.get()) a->set_bool(p_stomp_, false);
}

void ExternalFunctions::TrailsOn() {
    set_all_shown(Trails, true);
}

void ExternalFunctions::TrailsOff() {
    set_all_shown(Trails, false);
}

void ExternalFunctions::PowerButton() {
    if (engine::animator* a = anim.get()) a->set_bool(p_ahh_, true);
    // The bool is held for 0.2 seconds and then dropped by setboolOff(), so one press does not
    // leave the parameter on.
    invoke("setboolOff", 0.2f);
}

void ExternalFunctions::setboolOff() {
    if (engine::animator* a = anim.get()) a->set_bool(p_ahh_, false);
}

void register_ExternalFunctions() {
    engine::register_component<ExternalFunctions>("ExternalFunctions")
        .HC_FIELD(ParticleEffectSpawnPoint)
        .HC_FIELD(RagePowerParticle)
        .HC_FIELD(StompParticle)
        .HC_FIELD(RageSound)
        .HC_FIELD(ShooterInput)
        .HC_FIELD(TPController)
        .HC_FIELD(IsRageModeOn)
        .HC_FIELD(Trails)
        .HC_FIELD(capsuleCollider)
        .HC_FIELD(anim)
        .HC_FIELD(aud)
        .HC_FIELD(jumpButton1)
        .HC_FIELD(jumpButton2)
        .HC_OP(Flying)
        .HC_OP(OnHitGround)
        .HC_OP(RagePowerOn)
        .HC_OP(RagePowerOff)
        .HC_OP(Stomp)
        .HC_OP(OnHItGroundAfterStomp)
        .HC_OP(TrailsOn)
        .HC_OP(TrailsOff)
        .HC_OP(PowerButton)
        .HC_OP(setboolOff);
}

}  // namespace game
