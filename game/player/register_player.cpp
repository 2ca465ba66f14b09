/*
 * Gathers the registration of the player components behind one call, which runs each component's
 * own register function once. Those functions give the registrar a component's name and, where it
 * has them, its fields and operations. A new component needs both its include and its call here to
 * be registered along with the others.
 */
#include "game/player/register_player.hpp"

#include "game/player/DURAROZOD_jump.hpp"
#include "game/player/DummyScript.hpp"
#include "game/player/ExternalFunctions.hpp"
#include "game/player/IAmPlayer.hpp"
#include "game/player/InfiniteBulletsEffect.hpp"
#include "game/player/InfiniteHealthEffect.hpp"
#include "game/player/InstantiateParticleEffect.hpp"
#include "game/player/ObjectThrow.hpp"
#include "game/player/PlayerManager.hpp"
#include "game/player/PowerButton.hpp"
#include "game/player/RagdollHelper.hpp"
#include "game/player/RagdollThrust.hpp"
#include "game/player/RageExplosion.hpp"
#include "game/player/RagePowerHit.hpp"
#include "game/player/RandomAnimation.hpp"
#include "game/player/RootMotionOff.hpp"
#include "game/player/ShootingMode.hpp"
#include "game/player/StompExplosion.hpp"
#include "game/player/ThrowObject.hpp"
#include "game/player/health_slider.hpp"
#include "game/player/thrown_impact.hpp"
#include "game/player/vCollisionMessage.hpp"

namespace game {

void register_player_components() {
    register_ExternalFunctions();
    register_PlayerManager();
    register_PowerButton();
    register_vCollisionMessage();
    register_IAmPlayer();
    register_ShootingMode();
    register_RootMotionOff();
    register_RandomAnimation();
    register_InstantiateParticleEffect();
    register_DummyScript();
    register_InfiniteBulletsEffect();
    register_InfiniteHealthEffect();
    // Also registers the RagdollState enum, ahead of the component whose state field uses it.
    register_RagdollHelper();
    // This and the stomp's registration provide the applyForce operation that Shockwave::hit
    // invokes by name.
    register_RageExplosion();
    register_StompExplosion();
    register_RagePowerHit();
    register_ObjectThrow();
    register_ThrowObject();
    register_RagdollThrust();
    register_health_slider();
    register_DURAROZOD_jump();
    register_thrown_impact();
}

}  // namespace game
