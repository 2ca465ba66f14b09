#pragma once
// Spawns a copy of an effect at its object each time it is switched on again: the first switch-on
// (the scene's start) spawns nothing. The effect is a stored object (template).
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

namespace game {

class InstantiateParticleEffect : public engine::Component {
  public:
    engine::TemplateRef particle;
    bool once = false;

    void on_enable();
};

void register_InstantiateParticleEffect();

}  // namespace game
