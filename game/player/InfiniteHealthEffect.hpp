#pragma once
// What the infinite-health power-up does, carried by the object the power-up switches on: while
// this component's object is on, damage takes no health from the hero.
#include "engine/kit/kit.hpp"
#include "game/player/HeroGuardEffect.hpp"

namespace game {

class InfiniteHealthEffect : public HeroGuardEffect<engine::character, &engine::character::add_health_guard,
                                                    &engine::character::remove_health_guard> {};

void register_InfiniteHealthEffect();

}  // namespace game
