#pragma once
// What the infinite-bullets power-up does, carried by the object the power-up switches on: while
// this component's object is on, the hero's shots use no ammunition.
#include "engine/kit/kit.hpp"
#include "game/player/HeroGuardEffect.hpp"

namespace game {

class InfiniteBulletsEffect
    : public HeroGuardEffect<engine::shooter_manager, &engine::shooter_manager::add_ammo_guard,
                             &engine::shooter_manager::remove_ammo_guard> {};

void register_InfiniteBulletsEffect();

}  // namespace game
