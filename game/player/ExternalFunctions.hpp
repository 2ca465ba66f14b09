#pragma once
// The hero's powers on top of the kit's controller: gliding after a jump, the stomp dive, the rage
// roar, landing dust and speed trails. The hero's animation state machine plays them from the bool
// parameters "gliding", "Stomp" and "Ahh"; events in its clips call back into the operations here.
#include <vector>

#include "engine/anim/anim.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/component.hpp"
#include "engine/kit/kit.hpp"
#include "engine/physics/physics.hpp"

namespace game {

class ExternalFunctions : public engine::Component, public engine::hero_powers {
  public:
    engine::ObjectRef ParticleEffectSpawnPoint;
    engine::ObjectRef RagePowerParticle;
    engine::ObjectRef StompParticle;
    engine::AssetRef RageSound;
    engine::Handle<engine::third_person_input> ShooterInput;
    engine::Handle<engine::hero_controller> TPController;
    bool IsRageModeOn = false;
    std::vector<engine::ObjectRef> Trails;
    engine::Handle<engine::capsule_collider> capsuleCollider;
    engine::Handle<engine::animator> anim;
    engine::Handle<engine::audio_source> aud;
    engine::ObjectRef jumpButton1;
    engine::ObjectRef jumpButton2;

    void start();
    void update();

    // The in-air glide toggle.
    void Flying();
    // Animation events.
    void OnHitGround();
    void RagePowerOn();
    void RagePowerOff();
    void Stomp();
    void OnHItGroundAfterStomp();
    void TrailsOn();
    void TrailsOff();
    // The rage release: "Ahh" for 0.2 s of game time.
    void PowerButton();
    void setboolOff();

    bool rage_mode_on() const override { return IsRageModeOn; }

  private:
    void set_drag(float drag);

    int p_grounded_ = -1;
    int p_gliding_ = -1;
    int p_stomp_ = -1;
    int p_ahh_ = -1;
};

void register_ExternalFunctions();

}  // namespace game
