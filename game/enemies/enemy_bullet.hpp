#pragma once
// A gunman's bullet: flies straight along its forward axis, ends on the first solid thing it
// enters that is not one of the enemies (objects tagged `friendly_tag`), and is removed after
// `lifetime` seconds whatever happens, so missed shots do not pile up. It hurts the hero through
// its trigger collider, tagged "EnemyHit", entering the hero's contact-damage volume.
#include <string>

#include "engine/core/component.hpp"

namespace engine {
class Collider;
}

namespace game {

class enemy_bullet : public engine::Component {
  public:
    float speed = 25.0f;
    float lifetime = 3.0f;
    std::string friendly_tag = "Enemy";

    void fixed_update();
    void update();
    void on_trigger_enter(engine::Collider& other);

    bool spent() const { return spent_; }

  private:
    float age_ = 0.0f;
    bool spent_ = false;  // hit something: removed at the next frame, after this step's entries
};

void register_enemy_bullet();

}  // namespace game
